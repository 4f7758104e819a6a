/* libvornapi: the model database library.
 *
 * Every exported function returns a vorn_error: 0 for success, otherwise one of the
 * VORN_E_* codes of vornapi_core.h. Results travel through out-parameters, written only on
 * success. A call inside which an allocation fails ends with the code it gives for memory it
 * cannot have, VORN_E_MEMORY (21) or, for the tag scanner's operations, 1; never by ending the
 * process.
 * Who owns a string returned through char ** is said at each function: most are new strings
 * allocated with malloc that the caller frees; the structure, cell and language reads hand out
 * the open slot's own text, which the caller must not free. Positions returned through
 * const char ** point into the caller's own text.
 * Every call that writes a file its caller names (out_file: the vorn_basic_f* calls,
 * vorn_basic_get_<item>, vorn_flist_*) writes it as the tools write their outputs: the text
 * goes into a temporary beside it, readable by its owner only, that replaces the file only once
 * complete and only when the call succeeds, so a call that fails leaves an older file as it
 * was (a method whose script ends with status 100 delivers its output with 49 all the same);
 * a path that ends in '/' names a folder and is refused; symbolic links are followed,
 * but not another user's in a sticky folder everyone may write to, where another user's FIFO
 * or file is not opened either; a device, a FIFO or one of the process's own descriptors
 * (/dev/stdout, /proc/self/fd/N) is written in place. Such a file that cannot be written, and
 * one that is a file of the database the call reads, is refused with 17.
 * Two calls that deliver nothing say so with a code, never with 0, so that an untouched buffer
 * or a handle that was not given is not taken for a result: a method's buffer variant
 * (vorn_basic_portinfo and the others with a bufsize) whose buffer cannot take the text and its
 * terminator returns VORN_E_BUFFER_SIZE (22) and leaves the buffer as it was; opening a sixth
 * file while the five slots of the open-file table are taken (vorn_basic_opendb and the
 * structure, cell and language opens) prints the memory error line and returns VORN_E_MEMORY
 * (21) with the handle set to -1, which every call refuses as a bad handle (20).
 */
#ifndef VORNAPI_VORNAPI_H
#define VORNAPI_VORNAPI_H

#include "vornapi/vornapi_core.h"
#include "vornapi/vornapi_query.h"
#include "vornapi/vornapi_maint.h"

#endif
