* fields, comments and the older directives
        NAM     seed
dec     LDA A   #'A   load
        LDAA    #5  * 2 times
        FCC     /a b/,0
        FCB     'A,'B,"CD",&20,@17,%1010,0FFH
        ORG     $FF-(3*3)-1
        IF      1
        ZMB     2
        ELSE
        FILL    $AA,3
        ENDIF
        IFDEF   dec
        BRCLR   $2E,X $20 *
        ENDIF
        JMP     #dec
        /* block
        comment */ NOP
        END     dec
