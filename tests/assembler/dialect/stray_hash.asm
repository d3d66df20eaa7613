* A # before a term where no immediate value is meant is ignored: FDB #label, JMP #label,
* EQU #value, and the second # of #a+#b.
SIZE    EQU     #$10
BASE    EQU     $20
        ORG     $C100
TABLE   FDB     #START,#TABLE
START   LDAA    #BASE+#SIZE          the second # is stray
        LDX     #TABLE
        JSR     #SUB
        JMP     #START
SUB     LDAB    #SIZE
        RTS
