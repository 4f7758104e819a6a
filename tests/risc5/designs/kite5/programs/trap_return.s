; Returns from traps with RFE: SUBV overflows outside a delay slot, in the first slot of a taken
; branch and in the second slot of a jump. The routine counts in r31, writes the saved address
; and the offset to the next two words from 0x400 and clears r12, so that the stopped SUBV,
; run again after the return, does not overflow; a return to a branch runs the branch and its
; first slot again. A register is read from the fourth instruction after the one that writes
; it on.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r27, %r0, $0x400
        LW   %r11, big(%r0)
        ADDI %r12, %r0, $1
        ADDI %r1, %r0, $1
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
o1:     SUBV %r10, %r11, %r12            ; 0x18: overflows, then 0x80000000
        ADDI %r12, %r0, $1
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
b1:     BEQ  %r1, %r1, $(t1 - . - 4) / 4 ; 0x2c: taken
        SUBV %r13, %r11, %r12            ; slot 1: overflows, then 0x80000000
        ADDI %r14, %r0, $14              ; slot 2
        ADDI %r20, %r0, $20              ; skipped
t1:     ADDI %r12, %r0, $1
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
j1:     J    $t2 / 4                     ; 0x4c
        SW   %r1, 0x500(%r0)             ; slot 1: runs twice
        SUBV %r15, %r11, %r12            ; slot 2: overflows, then 0x80000000
        ADDI %r21, %r0, $21              ; skipped
t2:     ADDI %r16, %r0, $16
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        .org 0x280                       ; OVF
        ADDI %r31, %r31, $1
        MFEPC %r28
        MFSR %r29
        ADDI %r12, %r0, $0
        ADD  %r0, %r0, %r0
        SW   %r28, 0(%r27)               ; the saved address
        SW   %r29, 4(%r27)               ; the delay-slot offset
        RFE
        ADDI %r27, %r27, $8              ; slot 1
        ADD  %r0, %r0, %r0               ; slot 2
        .org 0x300
big:    .data.32 0x80000000
