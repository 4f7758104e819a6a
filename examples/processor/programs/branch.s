; Taken and not-taken branches with their delay slots, a backward loop and a jump.
        .org 0x0
start:  ADDI %r1, %r0, $3           ; loop counter
        ADDI %r2, %r0, $0
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
loop:   ADDI %r1, %r1, $-1
        ADDI %r2, %r2, $5
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        BEQ  %r1, %r0, $(done - . - 4) / 4         ; taken on the third pass
        ADDI %r3, %r3, $1           ; delay slot: every pass
        BEQ  %r0, %r0, $(loop - . - 4) / 4         ; always taken
        ADDI %r4, %r4, $1           ; delay slot: first two passes
        ADDI %r13, %r0, $13         ; never reached
done:   BEQ  %r1, %r2, $(skip - . - 4) / 4         ; not taken: 0 differs from 15
        ADDI %r5, %r0, $9           ; delay slot of a branch not taken
        ADDI %r6, %r0, $1           ; reached: the branch fell through
skip:   J    $far / 4
        ADDI %r7, %r0, $2           ; delay slot of the jump
        ADDI %r8, %r0, $99          ; jumped over
far:    ADDI %r9, %r0, $4
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
