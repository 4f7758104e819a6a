/* libvornapi: database maintenance and listing utilities.
 *
 * Entering and removing libraries, classes, models, design levels and single items of model
 * files; entering and removing design languages and cell libraries; ready-made listings into
 * a buffer or a file. Included by vornapi.h.
 */
#ifndef VORNAPI_VORNAPI_MAINT_H
#define VORNAPI_VORNAPI_MAINT_H

#include "vornapi/vornapi_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Item writing ---- */

/* Writes text as the item of kind in the model block of level of a model opened for writing;
 * text NULL removes the item. The file is rewritten when it is closed. */
VORNAPI_EXPORT int vorn_basic_writedb(int handle, int level, int kind, const char *text);

/* vorn_basic_entry_<item>(input_file, model_path, level) writes the whole input file as the
 * item; vorn_basic_delete_<item>(model_path, level) removes it. */
#define VORN_DECLARE_ITEM_FAMILY(item)                                                             \
    VORNAPI_EXPORT int vorn_basic_entry_##item(const char *input_file, const char *model_path,     \
                                               int level);                                         \
    VORNAPI_EXPORT int vorn_basic_delete_##item(const char *model_path, int level);

VORN_DECLARE_ITEM_FAMILY(version)
VORN_DECLARE_ITEM_FAMILY(author)
VORN_DECLARE_ITEM_FAMILY(affiliation)
VORN_DECLARE_ITEM_FAMILY(param_info)
VORN_DECLARE_ITEM_FAMILY(instance)
VORN_DECLARE_ITEM_FAMILY(testvector)
VORN_DECLARE_ITEM_FAMILY(synthesis_script)
VORN_DECLARE_ITEM_FAMILY(function_description)
VORN_DECLARE_ITEM_FAMILY(function_conv)
VORN_DECLARE_ITEM_FAMILY(portinfo)
VORN_DECLARE_ITEM_FAMILY(entityinfo)
VORN_DECLARE_ITEM_FAMILY(shape)
VORN_DECLARE_ITEM_FAMILY(timing)
VORN_DECLARE_ITEM_FAMILY(power)
VORN_DECLARE_ITEM_FAMILY(function_cycle)
VORN_DECLARE_ITEM_FAMILY(function_power)
VORN_DECLARE_ITEM_FAMILY(shape_method)
VORN_DECLARE_ITEM_FAMILY(timing_method)
VORN_DECLARE_ITEM_FAMILY(power_method)
VORN_DECLARE_ITEM_FAMILY(function_cycle_method)
VORN_DECLARE_ITEM_FAMILY(function_power_method)

#undef VORN_DECLARE_ITEM_FAMILY

VORNAPI_EXPORT int vorn_basic_entry_design_level(int level, const char *model_path);
VORNAPI_EXPORT int vorn_basic_delete_design_level(const char *model_path, int level);

/* ---- Database management ----
 * Library, class and model names must be usable as file names: not empty, no "/", "..",
 * double quote, angle bracket, control character or leading or trailing blank. */

VORNAPI_EXPORT int vorn_basic_entry_library(const char *library);
VORNAPI_EXPORT int vorn_basic_entry_class(const char *class_name, const char *library);
VORNAPI_EXPORT int vorn_basic_entry_model(const char *model, const char *library,
                                          const char *class_name);
VORNAPI_EXPORT int vorn_basic_delete_library(const char *library);
VORNAPI_EXPORT int vorn_basic_delete_class(const char *class_name, const char *library);
VORNAPI_EXPORT int vorn_basic_delete_model(const char *model, const char *library,
                                           const char *class_name);

/* ---- Design languages and cell libraries ---- */

VORNAPI_EXPORT int vorn_basic_entry_design_lang(const char *name);
VORNAPI_EXPORT int vorn_basic_delete_design_lang(const char *name);
VORNAPI_EXPORT int vorn_basic_entry_celllibrary(const char *name);
VORNAPI_EXPORT int vorn_basic_delete_celllibrary(const char *name);

/* ---- Listing utilities ----
 * The vorn_list_* members write into a caller's buffer that must hold the whole list; the
 * vorn_flist_* members replace out_file as vornapi.h says (17 when it cannot be written or is
 * a file of the database, which is then left alone). */

VORNAPI_EXPORT int vorn_list_param_keys(char *buf, const char *model_path, int level);
VORNAPI_EXPORT int vorn_flist_param_keys(const char *out_file, const char *model_path, int level);
VORNAPI_EXPORT int vorn_list_param_values(char *buf, const char *model_path, int level,
                                          const char *key);
VORNAPI_EXPORT int vorn_flist_param_values(const char *out_file, const char *model_path, int level,
                                           const char *key);
VORNAPI_EXPORT int vorn_list_all_param(char *buf, const char *model_path, int level);
VORNAPI_EXPORT int vorn_flist_all_param(const char *out_file, const char *model_path, int level);
VORNAPI_EXPORT int vorn_flist_all_param_entry(const char *out_file, const char *model_path,
                                              int level);
VORNAPI_EXPORT int vorn_list_design_langs(char *buf);
VORNAPI_EXPORT int vorn_flist_design_langs(const char *out_file);
VORNAPI_EXPORT int vorn_list_celllibraries(char *buf);
VORNAPI_EXPORT int vorn_flist_celllibraries(const char *out_file);
VORNAPI_EXPORT int vorn_list_trans_keys(char *buf, int est_kind, const int *est_index,
                                        const char *model_path, int level);
VORNAPI_EXPORT int vorn_flist_trans_keys(const char *out_file, int est_kind, const int *est_index,
                                         const char *model_path, int level);

#ifdef __cplusplus
}
#endif

#endif
