; sim-blink.asm - blinks the LEDs on port B from the output-compare 2 interrupt, in the
; simulator.
;
; The simulator has no monitor program: this program is alone on the chip. It sets up its
; own stack and puts the addresses of its interrupt routine and of START into the vector
; table at the top of memory. Attach the "Port LEDs" device (it shows port B), load the
; program and run it: the two halves of the LEDs swap twice a second.
;
; Things to watch while it runs: PATTERN (what the LEDs show), BLINKS (how often they have
; changed) and TICKS (interrupts left until the next change).

REGS    EQU     $1000           ; register block
PORTB   EQU     $04             ; offsets into the register block
TCNT    EQU     $0E
TOC2    EQU     $18
TMSK1   EQU     $22
TFLG1   EQU     $23
OC2F    EQU     %01000000       ; output compare 2 flag and interrupt enable

STACK   EQU     $01FF           ; the top of the on-chip RAM
PERIOD  EQU     50000           ; E-clock cycles between interrupts (25 ms at 2 MHz)
RATE    EQU     20              ; interrupts per change: 20 x 25 ms = half a second
FIRST   EQU     $0F             ; the first pattern: the lower four LEDs on

; Data in the on-chip RAM.
        ORG     $0000
TICKS   RMB     1               ; interrupts left until the next change
PATTERN RMB     1               ; what the LEDs show
BLINKS  RMB     2               ; changes since the start

; The program.
        ORG     $E000
START   LDS     #STACK          ; no monitor set up a stack for us
        LDX     #REGS
        LDAA    #RATE
        STAA    TICKS
        LDAA    #FIRST
        STAA    PATTERN
        STAA    PORTB,X
        CLR     BLINKS
        CLR     BLINKS+1
        LDD     TCNT,X          ; first compare one period from now
        ADDD    #PERIOD
        STD     TOC2,X
        LDAA    #OC2F
        STAA    TFLG1,X         ; clear a stale flag (write 1 to clear)
        STAA    TMSK1,X         ; enable the OC2 interrupt
        CLI                     ; let interrupts in
IDLE    WAI                     ; sleep until the next interrupt
        BRA     IDLE

; Output compare 2: schedule the next compare, count down, and every RATE interrupts show
; the opposite pattern.
OC2ISR  LDX     #REGS
        LDD     TOC2,X
        ADDD    #PERIOD         ; exactly one period after the last compare
        STD     TOC2,X
        LDAA    #OC2F
        STAA    TFLG1,X         ; acknowledge the interrupt
        DEC     TICKS
        BNE     DONE
        LDAA    #RATE
        STAA    TICKS
        COM     PATTERN         ; lit LEDs go dark and dark ones light
        LDAA    PATTERN
        STAA    PORTB,X
        LDD     BLINKS
        ADDD    #1
        STD     BLINKS
DONE    RTI

; The interrupt vectors: where the chip goes for OC2 and after a reset.
        ORG     $FFE6
        FDB     OC2ISR          ; timer output compare 2
        ORG     $FFFE
        FDB     START           ; reset

        END
