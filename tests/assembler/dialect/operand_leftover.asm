* Tokens left in the operand field after a complete operand are an error
        ORG     $C000
        LDAA    5,X+3
        NOP
