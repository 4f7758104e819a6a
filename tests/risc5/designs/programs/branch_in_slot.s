; Branches in delay slots (the model's --delay-slots N): a taken branch in a taken branch's
; first slot, a not-taken branch in a taken branch's first slot, a jump in a jump's first slot.
; Each taken one loads its target once its own N slots have executed.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $1
        ADD  %r0, %r0, %r0
        ADD  %r0, %r0, %r0
        BNE  %r1, %r0, $(t1 - .) / 4     ; taken
        BNE  %r1, %r0, $(t2 - .) / 4     ; taken, in the first one's slot
        ADDI %r2, %r0, $2
        ADDI %r3, %r0, $3
t1:     ADDI %r4, %r0, $4
        ADDI %r5, %r0, $5
        ADDI %r6, %r0, $6
t2:     BNE  %r1, %r0, $(t3 - .) / 4     ; taken
        BNE  %r0, %r0, $(start - .) / 4  ; not taken, in its slot
        ADDI %r7, %r0, $7
        ADDI %r8, %r0, $8
t3:     J    $t4 / 4
        J    $t5 / 4                     ; in the first jump's slot
        ADDI %r9, %r0, $9
        ADDI %r10, %r0, $10
t4:     ADDI %r11, %r0, $11
        ADDI %r12, %r0, $12
        ADDI %r13, %r0, $13
t5:     ADDI %r14, %r0, $14
halt:   J    $halt / 4
        ADDI %r20, %r0, $20
        ADDI %r21, %r0, $21
