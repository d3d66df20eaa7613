* Macros: arguments \1 to \9 replaced as text (a missing one by nothing), a label made
* unique by \@ in each expansion, and a macro that expands another.
STORE   MACRO
        LDAA    \1
        STAA    \2
        ENDM
DELAY   MACRO
        LDX     #\1
LP\@    DEX
        BNE     LP\@
        ENDM
TWICE   MACRO
        DELAY   \1
        DELAY   \1
        ENDM
BYTES   MACRO
        FCB     \1,\2\3
        ENDM
        ORG     $C500
        STORE   #5,$10
        STORE   $20,$1000
        DELAY   100
        TWICE   $0200
        BYTES   1,2
        BYTES   1,2,3
        RTS
