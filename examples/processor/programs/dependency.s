; Back-to-back dependencies. The processor has no register interlock and no bypass: an
; instruction reads a register as it was before the three instructions ahead of it wrote it.
        .org 0x0
start:  ADDI %r1, %r0, $1
        ADD  %r2, %r1, %r1          ; r1 not yet written: 0 + 0
        ADD  %r3, %r2, %r1          ; 0 + 0
        SUB  %r4, %r3, %r2          ; 0 - 0
        BEQ  %r4, %r1, $(over - . - 4) / 4         ; r1 now 1, r4 still 0: not taken
        ADDI %r5, %r0, $5           ; delay slot
        ADDI %r6, %r0, $6           ; reached: the branch fell through
over:   ADD  %r7, %r2, %r1          ; r2 now 0 (written), r1 1
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
