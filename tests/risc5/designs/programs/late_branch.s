; late4: a BNE decided in EX writes the program counter in WB, a J in EX. A not-taken branch
; is followed by a load that waits for the data memory; a load right behind a taken branch or
; jump is dropped with the instructions after it; a backward branch closes a loop.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $0x100       ; data base
        ADDI %r2, %r0, $7
        ADDI %r3, %r0, $2
        ADD  %r0, %r0, %r0          ; r1..r3 are read three instructions after their writes
        SW   %r2, 0(%r1)            ; 0x100 = 7
        BNE  %r0, %r0, $(never - .) / 4     ; not taken
        LW   %r4, 0(%r1)            ; waits behind it: 7
        BNE  %r2, %r0, $(fwd - .) / 4       ; taken
        LW   %r5, 0(%r1)            ; dropped
        ADDI %r5, %r0, $1           ; dropped
        ADDI %r6, %r0, $1           ; dropped
        ADDI %r7, %r0, $1           ; branched over
fwd:    SW   %r3, 4(%r1)            ; 0x104 = 2
loop:   ADDI %r3, %r3, $-1
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        BNE  %r3, %r0, $(loop - .) / 4      ; taken once
        J    $done / 4
        LW   %r8, 0(%r1)            ; dropped
        ADDI %r8, %r0, $8           ; dropped
done:   SW   %r4, 8(%r1)            ; 0x108 = 7
        SW   %r3, 12(%r1)           ; 0x10c = 0
halt:   J    $halt / 4
never:  ADDI %r9, %r0, $9           ; never reached
