; program
start:  add %r3, %r1

fwd:    br ahead
        nop
ahead:  br fwd
        ld %r1, (%r2+4)
        .equiv k, 1
        .equiv k, 2
        .org 0x20
        jmp *start
msg:    .asciz "ab"
        .data.8 1+2|4
        .data.8 -(-1)
        .fixed 0.5
        .fixed -0.5
        .float 3
        .section .bss, Data
        .data.16 k
        .end
        nop
