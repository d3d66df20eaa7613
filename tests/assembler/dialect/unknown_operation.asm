* An operation word that is neither an instruction, a directive nor a macro
        ORG     $C000
        LDAA    #1
        MOVE    A,B
