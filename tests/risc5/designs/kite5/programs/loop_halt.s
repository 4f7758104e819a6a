; A loop of eight iterations right before the halt jump: BNE writes the program counter in MEM,
; after its two delay slots have been fetched and the halt jump behind them too, which the
; branch then flushes, in each iteration but the last. The run ends after the last one: r1 0,
; r2 8, and 8 stored at 0x400. A register is read from the fourth instruction after the one
; that writes it on.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $8
        ADDI %r3, %r0, $0x400
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
loop:   ADDI %r1, %r1, $-1
        ADDI %r2, %r2, $1
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        BNE  %r1, %r0, $(loop - . - 4) / 4  ; taken seven times
        SW   %r2, 0(%r3)                    ; slot 1
        ADD  %r0, %r0, %r0                  ; slot 2
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
