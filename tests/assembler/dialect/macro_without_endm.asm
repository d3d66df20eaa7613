* A macro definition that runs to the end of the file without ENDM
        ORG     $C000
PUSHALL MACRO
        PSHA
        PSHB
        PSHX
