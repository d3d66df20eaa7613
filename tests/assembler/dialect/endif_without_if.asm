* An ENDIF with no IF open
        ORG     $C000
        NOP
        ENDIF
        NOP
