# uint32_t callStdcallWords(function, words, wordCount, stackImbalance)
# float    callStdcallFloat(...): the same code; the callee's st(0) is left
#          for the caller, eax is whatever the callee left.
	.text
	.globl _callStdcallWords
	.globl _callStdcallFloat
_callStdcallWords:
_callStdcallFloat:
	pushl %ebp
	movl %esp, %ebp
	pushl %esi
	pushl %edi
	pushl %ebx
	movl 12(%ebp), %esi
	movl 16(%ebp), %ecx
	movl %esp, %edi        # edi is callee-saved under stdcall
1:	testl %ecx, %ecx
	jz 2f
	decl %ecx
	pushl (%esi,%ecx,4)
	jmp 1b
2:	call *8(%ebp)
	movl %esp, %ecx
	subl %edi, %ecx
	movl 20(%ebp), %edx
	movl %ecx, (%edx)
	movl %edi, %esp
	popl %ebx
	popl %edi
	popl %esi
	popl %ebp
	ret
