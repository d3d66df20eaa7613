* IF needs its value where it stands: a name defined further down is an error
        ORG     $C000
        IF      LATER
        NOP
        ENDIF
LATER   EQU     1
