# The export of grLfbReadRegion. readBackTarget decides; this entry only keeps
# the call cheap on both ways out: a refused read-back returns FXFALSE without
# the register saves and argument copies a compiled stdcall function makes
# before its first test, and a passing one jumps to the runtime with the
# host's seven words untouched, so the runtime returns straight to the host.
	.text
	.p2align 4
	.globl "_grLfbReadRegion@28"
"_grLfbReadRegion@28":
	pushl 20(%esp)              # height, the fifth argument
	pushl 20(%esp)              # width, the fourth (one push further away)
	call _readBackTarget        # the runtime's entry, or null to refuse
	addl $8, %esp
	testl %eax, %eax
	jz 1f
	jmp *%eax
1:	ret $28                     # eax is 0: FXFALSE
