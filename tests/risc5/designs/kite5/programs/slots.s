; Two delay slots behind every branch and jump: after a taken and a not-taken BEQ and BNE, a
; jump and a JR; loads, stores and multiplies in slots; a taken branch in a taken branch's
; first slot and a jump in a jump's second slot, each taking effect after its own slots. A
; register is read from the fourth instruction after the one that writes it on.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $1
        ADDI %r2, %r0, $2
        ADDI %r3, %r0, $0x400
        ADDI %r9, %r0, $t5
        BEQ  %r1, %r1, $(t1 - . - 4) / 4    ; taken
        ADDI %r4, %r0, $4                   ; slot 1
        ADDI %r5, %r0, $5                   ; slot 2
        ADDI %r20, %r0, $20                 ; skipped
t1:     BNE  %r1, %r1, $(start - . - 4) / 4 ; not taken
        SW   %r2, 0(%r3)                    ; slot 1
        MUL  %r6, %r2, %r2                  ; slot 2: 4
        BEQ  %r1, %r2, $(start - . - 4) / 4 ; not taken
        LW   %r7, 0(%r3)                    ; slot 1: 2
        ADDI %r8, %r0, $8                   ; slot 2
        BNE  %r1, %r2, $(t2 - . - 4) / 4    ; taken
        MUL  %r10, %r2, %r1                 ; slot 1: 2
        LW   %r11, 0(%r3)                   ; slot 2: 2
        ADDI %r21, %r0, $21                 ; skipped
        ADDI %r22, %r0, $22                 ; skipped
t2:     J    $t3 / 4
        SW   %r1, 4(%r3)                    ; slot 1
        ADDI %r12, %r0, $12                 ; slot 2
        ADDI %r23, %r0, $23                 ; skipped
t3:     JR   %r9
        ADDI %r13, %r0, $13                 ; slot 1
        LW   %r14, 4(%r3)                   ; slot 2: 1
        ADDI %r24, %r0, $24                 ; skipped
t5:     BEQ  %r0, %r0, $(t6 - . - 4) / 4    ; taken
        BNE  %r1, %r0, $(t7 - . - 4) / 4    ; taken, in the first one's slot 1
        ADDI %r15, %r0, $15                 ; slot 2 of the first, slot 1 of the second
t6:     ADDI %r16, %r0, $16                 ; slot 2 of the second
        ADDI %r25, %r0, $25                 ; skipped
t7:     J    $t8 / 4
        ADDI %r17, %r0, $17                 ; slot 1
        J    $t9 / 4                        ; slot 2
t8:     ADDI %r18, %r0, $18                 ; slot 1 of the second jump
        ADDI %r26, %r0, $26                 ; slot 2 of the second jump
        ADDI %r27, %r0, $27                 ; skipped
t9:     ADDI %r19, %r0, $19
halt:   J    $halt / 4
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
