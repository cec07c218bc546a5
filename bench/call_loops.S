# The benchmark's call loops. Every variant runs the same instructions and
# calls through a memory cell, as a host calls through an import slot
# (call *slot): the variants differ only in where the cell points. The cell
# is read again for every call, so nothing is hoisted or left out. Each loop
# answers how many bytes the callees left on (or took off) the stack: 0.
#
# A call this cheap runs at a speed that depends on where its stack lies
# against the cells and the callee (by up to half, on some processors):
# each loop first moves its stack down by stackShift bytes, and the caller
# varies that from one repetition to the next, the same for every variant.

# Where the loop itself lies matters as much, through the processor's
# branch predictors: the loops come in LoopCopies copies, each in a page of
# its own at another offset, and the caller takes them in turn.

	.text

# uint32_t benchCallWord4(void* const* cell, uint32_t calls, uint32_t stackShift)
# calls calls of a stdcall entry taking one word (grDrawPoint).
.macro WORD_LOOP offset
	.p2align 12
	.fill \offset, 1, 0xcc
1:	pushl %ebp
	pushl %ebx
	pushl %esi
	movl 16(%esp), %esi
	movl 20(%esp), %ebx
	movl 24(%esp), %ecx
	movl %esp, %ebp
	subl %ecx, %esp
	pushl %ebp             # the stack as it was, under the loop's own
	movl %esp, %ebp
	testl %ebx, %ebx
	jz 3f
2:	pushl %ebx
	call *(%esi)
	decl %ebx
	jnz 2b
3:	movl %esp, %eax
	subl %ebp, %eax
	movl (%ebp), %esp
	popl %esi
	popl %ebx
	popl %ebp
	ret
	.section .rdata
	.long 1b
	.text
.endm

# uint32_t benchCallReadRegion(void* const* cell, uint32_t calls, const uint32_t words[7],
#                              uint32_t stackShift)
# calls calls of grLfbReadRegion with the same seven argument words.
.macro READ_LOOP offset
	.p2align 12
	.fill \offset, 1, 0xcc
1:	pushl %ebp
	pushl %ebx
	pushl %esi
	pushl %edi
	movl 20(%esp), %esi
	movl 24(%esp), %ebx
	movl 28(%esp), %edi
	movl 32(%esp), %ecx
	movl %esp, %ebp
	subl %ecx, %esp
	pushl %ebp
	movl %esp, %ebp
	testl %ebx, %ebx
	jz 3f
2:	pushl 24(%edi)
	pushl 20(%edi)
	pushl 16(%edi)
	pushl 12(%edi)
	pushl 8(%edi)
	pushl 4(%edi)
	pushl (%edi)
	call *(%esi)
	decl %ebx
	jnz 2b
3:	movl %esp, %eax
	subl %ebp, %eax
	movl (%ebp), %esp
	popl %edi
	popl %esi
	popl %ebx
	popl %ebp
	ret
	.section .rdata
	.long 1b
	.text
.endm

# uint32_t benchCallFixedWord(void* const* cell, uint32_t calls, uint32_t word,
#                             uint32_t stackShift)
# calls calls of a stdcall entry taking one word, each with the same word (a
# gamma as a float: the library reads it as a number).
.macro FIXED_WORD_LOOP offset
	.p2align 12
	.fill \offset, 1, 0xcc
1:	pushl %ebp
	pushl %ebx
	pushl %esi
	pushl %edi
	movl 20(%esp), %esi
	movl 24(%esp), %ebx
	movl 28(%esp), %edi
	movl 32(%esp), %ecx
	movl %esp, %ebp
	subl %ecx, %esp
	pushl %ebp
	movl %esp, %ebp
	testl %ebx, %ebx
	jz 3f
2:	pushl %edi
	call *(%esi)
	decl %ebx
	jnz 2b
3:	movl %esp, %eax
	subl %ebp, %eax
	movl (%ebp), %esp
	popl %edi
	popl %esi
	popl %ebx
	popl %ebp
	ret
	.section .rdata
	.long 1b
	.text
.endm

# The copies' offsets in their pages: spread over the page, not aligned alike.
	.section .rdata
	.p2align 2
	.globl _benchWordLoops
_benchWordLoops:
	.text
	WORD_LOOP 0x000
	WORD_LOOP 0x2a4
	WORD_LOOP 0x548
	WORD_LOOP 0x7ec
	WORD_LOOP 0xa90
	WORD_LOOP 0xd34
	WORD_LOOP 0x1d8
	WORD_LOOP 0x47c

	.section .rdata
	.p2align 2
	.globl _benchReadLoops
_benchReadLoops:
	.text
	READ_LOOP 0x000
	READ_LOOP 0x2a4
	READ_LOOP 0x548
	READ_LOOP 0x7ec
	READ_LOOP 0xa90
	READ_LOOP 0xd34
	READ_LOOP 0x1d8
	READ_LOOP 0x47c

	.section .rdata
	.p2align 2
	.globl _benchFixedWordLoops
_benchFixedWordLoops:
	.text
	FIXED_WORD_LOOP 0x000
	FIXED_WORD_LOOP 0x2a4
	FIXED_WORD_LOOP 0x548
	FIXED_WORD_LOOP 0x7ec
	FIXED_WORD_LOOP 0xa90
	FIXED_WORD_LOOP 0xd34
	FIXED_WORD_LOOP 0x1d8
	FIXED_WORD_LOOP 0x47c

	.p2align 12
# The yardstick of a pass-through: one indirect jump of the benchmark's own,
# the same instruction as the library's thunks, to benchJumpTarget. Its cost
# depends on where it lies too, so there are JumpCopies of it, each at
# another offset of a page of its own.
.macro JUMP offset
	.p2align 12
	.fill \offset, 1, 0xcc
1:	jmp *_benchJumpTarget
	.section .rdata
	.long 1b
	.text
.endm
	.section .rdata
	.p2align 2
	.globl _benchJumps
_benchJumps:
	.text
	JUMP 0x000
	JUMP 0x110
	JUMP 0x230
	JUMP 0x350
	JUMP 0x470
	JUMP 0x590
	JUMP 0x6b0
	JUMP 0x7d0
	JUMP 0x8f0
	JUMP 0xa10
	JUMP 0xb30
	JUMP 0xc50
	JUMP 0xd70
	JUMP 0xe90
	JUMP 0xfb0
	JUMP 0x0c0

# What the runtime's grLfbReadRegion becomes while the benchmark counts the
# calls that reach it: as trivial as before, plus one count.
	.globl _benchCountingReadRegion
	.p2align 4
_benchCountingReadRegion:
	incl _benchRuntimeReadCalls
	xorl %eax, %eax
	ret $28

# What the runtime's grGammaCorrectionValue becomes once the timing is done,
# so that the benchmark can see which value reached it.
	.globl _benchRecordingGamma
	.p2align 4
_benchRecordingGamma:
	movl 4(%esp), %eax
	movl %eax, _benchRuntimeGammaWord
	xorl %eax, %eax
	ret $4

	.data
	.p2align 6
	.globl _benchJumpTarget
_benchJumpTarget:
	.long 0
	.p2align 6
	.globl _benchRuntimeReadCalls
_benchRuntimeReadCalls:
	.long 0
	.p2align 6
	.globl _benchRuntimeGammaWord
_benchRuntimeGammaWord:
	.long 0
	.p2align 6
