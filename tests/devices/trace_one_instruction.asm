; A monitor's trace of one instruction of the user's program, over the board's wire from OC5
; (PA3) to XIRQ: OC5 is set to pull PA3 low 87 cycles after TCNT is read, the user's registers
; are stacked, and RTI enters the user's program; the XIRQ handler notes where it stopped.
;
; The simulator reads an instruction's operands as the instruction ends, so the cycles count
; from the end of LDD TCNT to the end of the first user instruction:
;   ADDD 4, STD 5, LDX 3, LDAA 2, STAA 4, LDS 5, LDX 5, PSHX 4, LDY 6, PSHY 5, LDX 5, PSHX 4,
;   3 x (LDAA 4, PSHA 3), RTI 12, NOP 2  =  87

REGS    EQU     $1000
CFORC   EQU     $0B
TCNT    EQU     $0E
TOC5    EQU     $1E
TCTL1   EQU     $20
TFLG1   EQU     $23
OC5F    EQU     $08

        ORG     $0000
TRACED  FDB     0               ; the address where XIRQ stopped the user's program

        ORG     $0100           ; the user's registers as the monitor keeps them
USERSP  FDB     $01F0
USERPC  FDB     USER
USERY   FDB     $2222
USERX   FDB     $1111
USERA   FCB     $AA
USERB   FCB     $BB
USERCCR FCB     $10             ; I set, X clear: XIRQ reaches the user's program

        ORG     $E000
START   LDS     #$01FF
        LDX     #REGS
        LDAA    #$03            ; OC5 sets PA3 ...
        STAA    TCTL1,X
        LDAA    #$08            ; ... at once (FOC5) ...
        STAA    CFORC,X
        LDAA    #$02            ; ... and clears it at the next compare
        STAA    TCTL1,X
        LDAA    #$10            ; unmask XIRQ
        TAP
        LDD     REGS+TCNT
TRIGGER ADDD    #87
        STD     REGS+TOC5
        LDX     #REGS
        LDAA    #OC5F           ; clear a stale OC5 flag
        STAA    TFLG1,X
        LDS     USERSP          ; the user's frame, as RTI takes it
        LDX     USERPC
        PSHX
        LDY     USERY
        PSHY
        LDX     USERX
        PSHX
        LDAA    USERA
        PSHA
        LDAA    USERB
        PSHA
        LDAA    USERCCR
        PSHA
        RTI

USER    NOP                     ; the user's program
        NOP
        NOP
        NOP
        NOP
USEREND BRA     USEREND

XIRQ    TSX                     ; the stacked PC is 7 bytes above the stack pointer
        LDD     7,X
        STD     TRACED
HALT    BRA     HALT

        ORG     $FFF4
        FDB     XIRQ
        ORG     $FFFE
        FDB     START

        END
