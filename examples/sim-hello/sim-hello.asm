; sim-hello.asm - sends a greeting over the SCI and echoes what you type, in the simulator.
;
; The simulator has no monitor program: this program sets up its own stack, sets the SCI to
; 9600 baud itself and puts START into the reset vector. Attach the "SCI Terminal" device,
; load the program and run it: the greeting appears in the terminal, and what you type there
; comes back.

REGS    EQU     $1000           ; register block
BAUD    EQU     $2B             ; offsets into the register block
SCCR1   EQU     $2C
SCCR2   EQU     $2D
SCSR    EQU     $2E             ; SCI status register
SCDR    EQU     $2F             ; SCI data register
TDRE    EQU     $80             ; transmit data register empty
RDRF    EQU     $20             ; receive data register full
BAUD96  EQU     $30             ; 9600 baud with the usual 8 MHz crystal (2 MHz E clock)
TERE    EQU     $0C             ; transmitter and receiver on, no SCI interrupts
STACK   EQU     $01FF           ; the top of the on-chip RAM
CR      EQU     13
LF      EQU     10

        ORG     $0000
LASTKEY RMB     1               ; the last character received

        ORG     $E000
START   LDS     #STACK          ; no monitor set up a stack for us
        LDX     #REGS
        LDAA    #BAUD96
        STAA    BAUD,X
        CLR     SCCR1,X         ; 8 data bits
        LDAA    #TERE
        STAA    SCCR2,X
        LDY     #GREET
        BSR     PUTS
ECHO    BRCLR   SCSR,X RDRF ECHO        ; wait for a character
        LDAB    SCDR,X
        STAB    LASTKEY
        BSR     PUTC
        CMPB    #CR
        BNE     ECHO
        LDAB    #LF                     ; a carriage return also gets a line feed
        BSR     PUTC
        BRA     ECHO

; Sends the zero-terminated text at Y.
PUTS    LDAB    0,Y
        BEQ     PUTSEND
        BSR     PUTC
        INY
        BRA     PUTS
PUTSEND RTS

; Sends the character in B.
PUTC    BRCLR   SCSR,X TDRE PUTC        ; wait until the transmitter is free
        STAB    SCDR,X
        RTS

GREET   FCC     'Hello from the 68HC11'
        FCB     CR,LF,0

; The reset vector: where the chip starts.
        ORG     $FFFE
        FDB     START

        END
