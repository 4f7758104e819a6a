; Back-to-back dependencies: each instruction uses the result of the one before it.
        .org 0x0
start:  ADDI %r1, %r0, $1
        ADD  %r2, %r1, %r1          ; 2
        ADD  %r3, %r2, %r1          ; 3
        SUB  %r4, %r3, %r2          ; 1
        BEQ  %r4, %r1, $(over - . - 4) / 4         ; taken: r4 = r1
        ADDI %r5, %r0, $5           ; delay slot
        ADDI %r6, %r0, $6           ; branched over
over:   ADD  %r0, %r0, %r0
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
