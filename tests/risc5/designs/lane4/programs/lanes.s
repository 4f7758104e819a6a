; Byte and half-word loads and stores in every lane of a word, big endian (the byte at a word's
; address is its most significant): LB and LH sign-extend, LBU and LHU zero-extend, negative
; and positive values; SB and SH write their register's low byte or half word into one lane of
; a word of ones and leave the others, and two of them fill one word of zeros. A lane taken
; from the wrong end, an extension left out or inverted, or a store of the whole register shows
; in the registers or in the words written.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r20, %r0, $0x123      ; stored by SB: its low byte 0x23
        ADDI %r21, %r0, $-0x1235    ; stored by SH: 0xffffedcb, its low half 0xedcb
        LB   %r1, 0x100(%r0)        ; the lanes of 0x8192a3b4, each negative as a byte
        LB   %r2, 0x101(%r0)
        LB   %r3, 0x102(%r0)
        LB   %r4, 0x103(%r0)
        LBU  %r5, 0x100(%r0)
        LBU  %r6, 0x101(%r0)
        LBU  %r7, 0x102(%r0)
        LBU  %r8, 0x103(%r0)
        LH   %r9, 0x100(%r0)
        LH   %r10, 0x102(%r0)
        LHU  %r11, 0x100(%r0)
        LHU  %r12, 0x102(%r0)
        LB   %r13, 0x104(%r0)       ; the lanes of 0x7f016e02, each positive
        LB   %r14, 0x106(%r0)
        LH   %r15, 0x104(%r0)
        LH   %r16, 0x106(%r0)
        SB   %r20, 0x110(%r0)       ; r20 and r21 are read long after their writes
        SB   %r20, 0x115(%r0)
        SB   %r20, 0x11a(%r0)
        SB   %r20, 0x11f(%r0)
        SH   %r21, 0x120(%r0)
        SH   %r21, 0x126(%r0)
        SB   %r20, 0x129(%r0)       ; a word of zeros: 0x0023edcb after both
        SH   %r21, 0x12a(%r0)
        LW   %r22, 0x114(%r0)       ; read back behind the stores
        LBU  %r23, 0x115(%r0)
        LB   %r24, 0x11e(%r0)       ; a lane beside a stored one, still all ones
        LH   %r25, 0x126(%r0)
        LHU  %r26, 0x120(%r0)
        LW   %r27, 0x128(%r0)
halt:   J    $halt / 4
        .org 0x100
        .data.32 0x8192a3b4
        .data.32 0x7f016e02
        .org 0x110
        .data.32 0xffffffff
        .data.32 0xffffffff
        .data.32 0xffffffff
        .data.32 0xffffffff
        .data.32 0xffffffff
        .data.32 0xffffffff
