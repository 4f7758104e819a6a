; Every ALU instruction and ADDI with a negative immediate. Each result is read from the
; fourth instruction after its own on (the processor has no register interlock).
        .org 0x0
start:  ADDI %r1, %r0, $7
        ADDI %r2, %r0, $-3
        ADDI %r10, %r0, $0x7fff
        ADDI %r11, %r0, $-32768
        ADD  %r0, %r0, %r0
        ADD  %r3, %r1, %r2          ; 4
        SUB  %r4, %r2, %r1          ; -10
        AND  %r5, %r1, %r2          ; 7 & -3 = 5
        OR   %r6, %r1, %r2          ; -1
        SLT  %r7, %r2, %r1          ; -3 < 7: 1
        SLT  %r8, %r1, %r2          ; 0
        SLT  %r9, %r11, %r10        ; 1
        SUB  %r12, %r11, %r10       ; wraps below -65535
        ADD  %r0, %r1, %r1          ; r0 stays zero
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
