start: mv %r1, 3(%r0)
 br start
 li $-(1+2|4)*3
 .data.8 ~.
 .ascii "a\x41\101"
 .fixed -0.25
 .org 0x20
 .end
