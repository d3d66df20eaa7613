* Bit instructions in the blank-separated and the comma forms, with * as the branch target
* of a bit test that waits in place.
SCSR    EQU     $2E
REGS    EQU     $1000
        ORG     $C700
        LDX     #REGS
WAIT1   BRCLR   SCSR,X $20 *         wait for RDRF
        BRCLR   0,X,#$80,*           wait for bit 7 of port A
        BRSET   $2E,X $40 *
        BRSET   SCSR,X,#$01,WAIT1
        BSET    0,X $01
        BCLR    0,X,#$02
        BRCLR   $40 $01 *            direct page
        BSET    $40,#$80
        BRCLR   SCSR,Y $20 *
        RTS
