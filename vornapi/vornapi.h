/* libvornapi: the model database library.
 *
 * Every exported function returns a vorn_error: 0 for success, otherwise one of the
 * VORN_E_* codes of vornapi_core.h. Results travel through out-parameters, written only on
 * success.
 * Who owns a string returned through char ** is said at each function: most are new strings
 * allocated with malloc that the caller frees; the structure, cell and language reads hand out
 * the open slot's own text, which the caller must not free. Positions returned through
 * const char ** point into the caller's own text.
 */
#ifndef VORNAPI_VORNAPI_H
#define VORNAPI_VORNAPI_H

#include "vornapi/vornapi_core.h"
#include "vornapi/vornapi_query.h"
#include "vornapi/vornapi_maint.h"

#endif
