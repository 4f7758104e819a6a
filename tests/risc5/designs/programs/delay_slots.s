; The delay slots of a taken jump and branch: with N slots (the model's --delay-slots N) the N
; instructions behind each still execute, a load among them, and the closing self-jump's N
; too; a not-taken branch is followed by a load.
; tb: latency=0 latency=1 latency=3
        .org 0x0
start:  ADDI %r1, %r0, $1
        BNE  %r0, %r0, $(start - .) / 4     ; not taken
        LW   %r8, 0(%r0)                    ; the first word: 08200001
        ADD  %r0, %r0, %r0
        J    $tgt / 4
        ADDI %r2, %r0, $2                   ; from one slot on
        ADDI %r3, %r0, $3                   ; from two slots on
        ADDI %r4, %r0, $4                   ; from three slots on
tgt:    BNE  %r1, %r0, $(halt - .) / 4      ; taken
        LW   %r5, 0(%r0)                    ; from one slot on: 08200001
        ADDI %r6, %r0, $6                   ; from two slots on
        ADDI %r7, %r0, $7                   ; from three slots on
halt:   J    $halt / 4
        ADDI %r10, %r0, $10                 ; from one slot on
        ADDI %r11, %r0, $11                 ; from two slots on
        ADDI %r12, %r0, $12                 ; from three slots on
