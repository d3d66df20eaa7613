* Conditional assembly: IF, IFDEF, IFNDEF, ELSE, ENDIF, nested, and the dotted forms.
* IFDEF sees only names defined on earlier lines; a label in a skipped part is not defined.
DEBUG   EQU     1
RAMSIZE EQU     256
        ORG     $C400
        IF      DEBUG
        LDAA    #1           debug build
        ELSE
        LDAA    #2
        ENDIF
        IF      RAMSIZE-256  zero: false
        NOP
        ELSE    otherwise
        LDAB    #3
        ENDIF   done
        IFDEF   DEBUG
        IFNDEF  RELEASE
        LDAB    #4
        ELSE
        LDAB    #5
        ENDIF
        ENDIF
        IFDEF   LATER        defined further down: false here
        INCA
        ENDIF
        .ifdef  RAMSIZE
        .if     RAMSIZE/128-1
        INCB
        .else
        DECB
        .endif
        .endif
        .ifndef DEBUG
        SWI
        .else
        NOP
        .endif
        IF      0
SKIPPED LDAA    #9
        ENDIF
        IFDEF   SKIPPED
        CLRA
        ELSE
        TSTA
        ENDIF
LATER   RTS
