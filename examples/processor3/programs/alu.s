; Every arithmetic and logic instruction, with one instruction between a result and its
; first use (tiny3 has no bypass).
        .org 0x0
start:  ADDI %r1, %r0, $12
        ADDI %r2, %r0, $-5
        ADDI %r3, %r0, $0x7ff0
        ADD  %r4, %r1, %r2          ; 7
        SUB  %r5, %r1, %r2          ; 17
        AND  %r6, %r3, %r1          ; 0
        OR   %r7, %r3, %r1          ; 0x7ffc
        SLT  %r8, %r2, %r1          ; -5 < 12: 1
        SLT  %r9, %r1, %r2          ; 0
        ADD  %r0, %r1, %r1          ; r0 stays 0
        SUB  %r10, %r2, %r3         ; negative
        ADDI %r11, %r7, $-0x7ffc    ; 0
        AND  %r12, %r2, %r3         ; 0x7ff0 & -5
halt:   J    $halt / 4
