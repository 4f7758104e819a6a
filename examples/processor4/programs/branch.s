; Taken and not-taken branches and a jump without a delay slot: the two instructions behind
; a taken BNE or J never execute. Offsets count from the branch itself. A backward BNE
; closes a counted loop.
        .org 0x0
start:  ADDI %r1, %r0, $3
        ADDI %r2, %r0, $0
        ADDI %r3, %r0, $7
        BNE  %r0, %r0, $(never - .) / 4     ; not taken
        ADDI %r4, %r0, $1                   ; runs
        BNE  %r3, %r0, $(fwd - .) / 4       ; taken
        ADDI %r5, %r0, $5                   ; dropped
        ADDI %r5, %r5, $5                   ; dropped
        ADDI %r5, %r5, $5                   ; branched over
fwd:    ADDI %r6, %r0, $6
loop:   ADDI %r2, %r2, $1
        ADDI %r7, %r7, $10
        ADD  %r0, %r0, %r0
        BNE  %r2, %r1, $(loop - .) / 4      ; taken twice
        J    $done / 4
        ADDI %r8, %r0, $8                   ; dropped
        ADDI %r8, %r8, $8                   ; dropped
done:   ADD  %r9, %r7, %r6
halt:   J    $halt / 4
never:  ADDI %r10, %r0, $9                  ; never reached
