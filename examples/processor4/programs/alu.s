; Every arithmetic and logic instruction. quad4 reads a register three instructions after
; the one that writes it (no bypass): two instructions stand between a result and its use.
        .org 0x0
start:  ADDI %r1, %r0, $12
        ADDI %r2, %r0, $-5
        ADDI %r3, %r0, $0x7ff0
        ADD  %r0, %r0, %r0          ; r2 is read from the third instruction after it
        ADD  %r4, %r1, %r2          ; 7
        SUB  %r5, %r1, %r2          ; 17
        AND  %r6, %r3, %r1          ; 0
        OR   %r7, %r3, %r1          ; 0x7ffc
        XOR  %r8, %r3, %r2          ; 0xffff800b
        SLT  %r9, %r2, %r1          ; -5 < 12: 1
        SLT  %r10, %r1, %r2         ; 0
        ADD  %r0, %r1, %r1          ; r0 stays 0
        ADDI %r11, %r7, $-0x7ffc    ; 0
        XOR  %r12, %r4, %r5         ; 7 ^ 17: 0x16
        SUB  %r13, %r2, %r3         ; negative
halt:   J    $halt / 4
