* A character that starts no token inside the operand field is an error, never skipped
        ORG     $C000
        LDAA    #1?2
        NOP
