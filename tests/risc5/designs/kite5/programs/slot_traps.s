; Traps in delay slots. J and JR write the program counter in EX; BEQ and BNE compare in EX and
; write it in MEM (in EX in kite5_ex). Behind a taken branch or jump the saved address is the
; branch's and the offset the slot's number: the slot and everything behind it stop, the branch
; and the older slots complete, and the target does not run. Behind a not-taken branch the slot
; saves its own address with offset 0. A taken branch B in the first slot of a taken branch A
; saves A's address: only a restart at A runs B's slots again as they ran. Each trap's routine
; writes the saved address, the offset (the status register) and the trap (1 ILLEGAL, 2 SYS,
; 3 OVF) to the next three words from 0x400 and goes on at r30. A register is read from the
; fourth instruction after the one that writes it on.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r27, %r0, $0x400
        ADDI %r1, %r0, $1
        ADDI %r2, %r0, $2
        ADDI %r9, %r0, $away
        LW   %r11, big(%r0)
        ADDI %r30, %r0, $c1
; The first slot of a jump.
j1:     J    $away / 4                       ; 0x018: saved, offset 1
        SYS                                  ; slot 1
        ADDI %r20, %r0, $20                  ; slot 2
c1:     ADDI %r30, %r0, $c2
j2:     JR   %r9                             ; 0x028: saved, offset 1
        .data.32 0xfc000000                  ; slot 1: undefined
        ADDI %r20, %r0, $20                  ; slot 2
; The first slot of a taken and a not-taken branch.
c2:     ADDI %r30, %r0, $c3
b1:     BEQ  %r1, %r1, $(away - . - 4) / 4   ; 0x038: taken; saved, offset 1
        SYS                                  ; slot 1
        ADDI %r20, %r0, $20                  ; slot 2
c3:     ADDI %r30, %r0, $c4
b2:     BNE  %r1, %r1, $(away - . - 4) / 4   ; 0x048: not taken
        SYS                                  ; slot 1, 0x04c: saved, offset 0
        ADDI %r20, %r0, $20                  ; slot 2
c4:     ADDI %r30, %r0, $c5
b3:     BNE  %r1, %r2, $(away - . - 4) / 4   ; 0x058: taken; saved, offset 1
        .data.32 0xfc000000                  ; slot 1: undefined
        ADDI %r20, %r0, $20                  ; slot 2
c5:     ADDI %r30, %r0, $c6
b4:     BEQ  %r1, %r2, $(away - . - 4) / 4   ; 0x068: not taken
        .data.32 0xfc000000                  ; slot 1, 0x06c: saved, offset 0
        ADDI %r20, %r0, $20                  ; slot 2
c6:     ADDI %r30, %r0, $c7
b5:     BEQ  %r2, %r2, $(away - . - 4) / 4   ; 0x078: taken; saved, offset 1
        SUBV %r20, %r11, %r1                 ; slot 1: overflows
        ADDI %r20, %r0, $20                  ; slot 2
; The second slot: the first completes.
c7:     ADDI %r30, %r0, $c8
s1:     BEQ  %r1, %r1, $(away - . - 4) / 4   ; 0x088: taken; saved, offset 2
        ADDI %r3, %r0, $3                    ; slot 1
        SUBV %r20, %r11, %r1                 ; slot 2: overflows
c8:     ADDI %r30, %r0, $c9
s2:     BNE  %r1, %r2, $(away - . - 4) / 4   ; 0x098: taken; saved, offset 2
        SW   %r2, 0x500(%r0)                 ; slot 1
        SYS                                  ; slot 2
c9:     ADDI %r30, %r0, $c10
s3:     J    $away / 4                       ; 0x0a8: saved, offset 2
        MUL  %r4, %r2, %r2                   ; slot 1: 4
        .data.32 0xfc000000                  ; slot 2: undefined
c10:    ADDI %r30, %r0, $c11
s4:     BEQ  %r1, %r2, $(away - . - 4) / 4   ; 0x0b8: not taken
        LW   %r5, 0x500(%r0)                 ; slot 1: 2
        SUBV %r20, %r11, %r1                 ; slot 2, 0x0c0: saved, offset 0
; A taken B in A's first slot: a trap in A's second slot (B's first) and at A's target (B's
; second).
c11:    ADDI %r30, %r0, $c12
a1:     BEQ  %r1, %r1, $(t1 - . - 4) / 4     ; 0x0c8: A, taken
        BNE  %r1, %r2, $(away - . - 4) / 4   ; B, taken
        SYS                                  ; saved 0x0c8, offset 2
        ADDI %r20, %r0, $20
t1:     ADDI %r20, %r0, $20
c12:    ADDI %r30, %r0, $c13
a2:     BNE  %r1, %r2, $(t2 - . - 4) / 4     ; 0x0e0: A, taken
        BEQ  %r2, %r2, $(away - . - 4) / 4   ; B, taken
        ADDI %r6, %r0, $6
        ADDI %r20, %r0, $20
t2:     .data.32 0xfc000000                  ; saved 0x0e0, offset 2
        ADDI %r20, %r0, $20
c13:    ADDI %r7, %r0, $7
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
away:   ADDI %r25, %r0, $25                  ; never reached
        J    $halt / 4
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        .org 0x180                       ; ILLEGAL
        MFEPC %r28
        MFSR %r29
        ADDI %r26, %r0, $1
        ADD  %r0, %r0, %r0
        SW   %r28, 0(%r27)               ; the saved address
        SW   %r29, 4(%r27)               ; the delay-slot offset
        SW   %r26, 8(%r27)               ; which trap
        JR   %r30                        ; on at the section's continuation
        ADDI %r27, %r27, $12             ; slot 1
        ADD  %r0, %r0, %r0               ; slot 2
        .org 0x200                       ; SYS
        MFEPC %r28
        MFSR %r29
        ADDI %r26, %r0, $2
        ADD  %r0, %r0, %r0
        SW   %r28, 0(%r27)
        SW   %r29, 4(%r27)
        SW   %r26, 8(%r27)
        JR   %r30
        ADDI %r27, %r27, $12
        ADD  %r0, %r0, %r0
        .org 0x280                       ; OVF
        MFEPC %r28
        MFSR %r29
        ADDI %r26, %r0, $3
        ADD  %r0, %r0, %r0
        SW   %r28, 0(%r27)
        SW   %r29, 4(%r27)
        SW   %r26, 8(%r27)
        JR   %r30
        ADDI %r27, %r27, $12
        ADD  %r0, %r0, %r0
        .org 0x300
big:    .data.32 0x80000000              ; SUBV big, r1 overflows
