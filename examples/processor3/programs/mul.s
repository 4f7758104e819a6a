; The multi-cycle multiplier: small, negative and overflowing products, products back to
; back, a product used by the next instruction but one, and a multiply beside a memory
; access.
; tb: latency=0 latency=2
        .org 0x0
start:  ADDI %r1, %r0, $7
        ADDI %r2, %r0, $-3
        ADDI %r3, %r0, $0x4000
        MUL  %r4, %r1, %r1          ; 49
        MUL  %r5, %r1, %r2          ; -21
        MUL  %r6, %r3, %r3          ; 0x10000000
        MUL  %r7, %r4, %r1          ; 343
        MUL  %r8, %r6, %r3          ; overflows: 0
        MUL  %r9, %r2, %r2          ; 9
        SW   %r7, 0x100(%r0)
        MUL  %r10, %r7, %r5         ; beside the store: -7203
        LW   %r11, 0x100(%r0)
        MUL  %r12, %r5, %r0         ; 0
        MUL  %r13, %r11, %r1        ; 2401
        ADD  %r14, %r4, %r9         ; 58
halt:   J    $halt / 4
