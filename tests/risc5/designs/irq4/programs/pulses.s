; A program for request pulses at every cycle: jumps and a taken branch whose shadows hold
; stores the program never executes, stores and loads waiting for the data memory, a
; multiply, and the halt loop with a store in its shadow. The routine at 0x100 counts in r31
; and returns, so that every run ends as the uninterrupted one but for r31 and the saved
; address and status registers. A register is read from the third instruction after the one
; that writes it on.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  J    $begin / 4
        SW   %r0, 0x300(%r0)        ; shadow
begin:  ADDI %r1, %r0, $-1
        ADDI %r2, %r0, $5
        ADDI %r3, %r0, $0x200
        .data.32 0x00200011         ; MTSR r1: enables the external request
        ADD  %r0, %r0, %r0
        SW   %r2, 0(%r3)
        SW   %r3, 4(%r3)
        LW   %r4, 0(%r3)            ; 5
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        BEQ  %r2, %r4, $(taken - . - 4) / 4
        SW   %r0, 0x304(%r0)        ; shadow
        ADDI %r20, %r0, $-1         ; never runs
taken:  MUL  %r5, %r2, %r2          ; 25
        SW   %r2, 8(%r3)
        J    $over / 4
        SW   %r0, 0x308(%r0)        ; shadow
over:   ADDI %r6, %r0, $6
        LW   %r7, 4(%r3)            ; 0x200
halt:   J    $halt / 4
        SW   %r0, 0x30c(%r0)        ; shadow of the halt loop
        .org 0x100
        ADDI %r31, %r31, $1
        .data.32 0x40000018         ; RFE
        SW   %r0, 0x310(%r0)        ; shadow of the return
