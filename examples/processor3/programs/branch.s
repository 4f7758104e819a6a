; Taken and not-taken branches and a jump without a delay slot: the instruction after a
; taken branch or jump never executes. A backward branch closes a counted loop.
        .org 0x0
start:  ADDI %r1, %r0, $3
        ADDI %r2, %r0, $0
        BEQ  %r0, %r1, $(never - . - 4) / 4       ; not taken
        ADDI %r3, %r0, $1           ; runs
        BEQ  %r0, %r0, $(fwd - . - 4) / 4         ; taken
        ADDI %r4, %r0, $4           ; dropped
        ADDI %r4, %r4, $4           ; branched over
fwd:    ADDI %r5, %r0, $5
loop:   ADDI %r2, %r2, $1
        ADDI %r6, %r6, $10
        BEQ  %r2, %r1, $(done - . - 4) / 4        ; taken on the third pass
        J    $loop / 4
        ADDI %r7, %r7, $1           ; dropped behind the jump
done:   ADD  %r8, %r6, %r5
        J    $halt / 4
never:  ADDI %r9, %r0, $9           ; dropped
halt:   J    $halt / 4
