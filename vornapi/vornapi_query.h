/* libvornapi: parameter strings, methods and scripts, estimates, design languages and cell
 * libraries. Included by vornapi.h; every function returns a vorn_error.
 */
#ifndef VORNAPI_VORNAPI_QUERY_H
#define VORNAPI_VORNAPI_QUERY_H

#include "vornapi/vornapi_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A caller buffer too small for the text (the stored text of code 22 reads "buffer size is
 * too small"). */
enum { VORN_E_BUFFER_SIZE = 22 };

/* Kinds of parsed parameter entries: 0 model parameter, then the reserved keys. */
enum {
    VORN_PARAM_MODEL = 0,
    VORN_PARAM_INSTANCE = 1,
    VORN_PARAM_TESTVECTOR = 2,
    VORN_PARAM_METHOD_TYPE = 3,
    VORN_PARAM_PRIORITY = 4,
    VORN_PARAM_BIT_WIDTH = 5,
    VORN_PARAM_NAMESPACE = 6
};

/* Method codes. */
enum {
    VORN_METHOD_INSTANCE = 0,
    VORN_METHOD_TESTVECTOR = 1,
    VORN_METHOD_FUNCTION_DESCRIPTION = 2,
    VORN_METHOD_FUNCTION_CONV = 3,
    VORN_METHOD_SYNTHESIS_SCRIPT = 4,
    VORN_METHOD_PORTINFO = 5,
    VORN_METHOD_ENTITYINFO = 6,
    VORN_METHOD_DELAY_FULLPATH = 7 /* size query only */
};

/* Design-language codes. */
enum {
    VORN_LANG_VHDL = 0,
    VORN_LANG_VERILOG = 1,
    VORN_LANG_SYSTEMC = 2,
    VORN_LANG_SYSTEMC_PROGRAM = 3,
    VORN_LANG_SYSTEMC_HEADER = 4
};

/* Estimation kinds. */
enum {
    VORN_EST_SHAPE = 0,
    VORN_EST_TIMING = 1,
    VORN_EST_POWER = 2,
    VORN_EST_FUNCTION_CYCLE = 3,
    VORN_EST_FUNCTION_POWER = 4
};

/* An estimate: maximum, typical, minimum. */
typedef double vorn_estimate[3];

/* One parsed key=value word, or one row of a parameter table (values chains the further
 * allowed values of the row's key). */
typedef struct vorn_pargv {
    char *key;
    char *value;
    int kind;
    int used;
    struct vorn_pargv *values;
    struct vorn_pargv *next;
} vorn_pargv;

/* ---- Parameter strings and model parameters ---- */

VORNAPI_EXPORT int vorn_basic_check_parameter(const char *model_path, int level, const char *params,
                                              int lang);
VORNAPI_EXPORT int vorn_basic_parameter(const char *model_path, int level, const char *key,
                                        const char *value);
VORNAPI_EXPORT int vorn_basic_list_parameter_keys(const char *model_path, int level,
                                                  int (*proc)(const char *model_path, int level,
                                                              const char *key, void *user),
                                                  void *user);
VORNAPI_EXPORT int vorn_basic_list_parameter_values(
    const char *model_path, int level, const char *key,
    int (*proc)(const char *model_path, int level, const char *key, const char *value, void *user),
    void *user);
VORNAPI_EXPORT int vorn_basic_list_parameter_keys_proc(const char *model_path, int level,
                                                       const char *key, void *user);
VORNAPI_EXPORT int vorn_basic_list_parameter_values_proc(const char *model_path, int level,
                                                         const char *key, const char *value,
                                                         void *user);

VORNAPI_EXPORT int vorn_parse_pargv(const char *params, vorn_pargv **list);
VORNAPI_EXPORT int vorn_parse_param_key(const char *parameter_item_text, vorn_pargv **list);
/* The kind-0 values joined by commas (the estimation key), written into the caller's buffer
 * *buf, which must hold the text and its terminator: for a list that vorn_parse_pargv made, a
 * buffer as long as its parameter string plus one always does; a list that a parameter
 * table's defaults completed can be longer, so size the buffer with the _alloc form (NULL buf
 * or *buf: 21). The _alloc form hands *text a new string that the caller frees. */
VORNAPI_EXPORT int vorn_parse_get_pargv(const vorn_pargv *list, char **buf);
VORNAPI_EXPORT int vorn_parse_get_pargv_alloc(const vorn_pargv *list, char **text);
/* *value receives a new string that the caller frees. */
VORNAPI_EXPORT int vorn_common_get_pargv_info(const vorn_pargv *list, int kind, char **value);
VORNAPI_EXPORT vorn_pargv *vorn_common_check_pargv(vorn_pargv *list, int kind);
VORNAPI_EXPORT int vorn_common_add_param_data(vorn_pargv **list, vorn_pargv *entry);
VORNAPI_EXPORT int vorn_common_add_parent_param(vorn_pargv *row, vorn_pargv *entry);
VORNAPI_EXPORT int vorn_common_copy_param(const vorn_pargv *entry, vorn_pargv **copy);
VORNAPI_EXPORT int vorn_common_sort_param_data(vorn_pargv **list, const vorn_pargv *keys);
VORNAPI_EXPORT int vorn_common_get_param_table(const char *parameter_item_text, vorn_pargv **table);
VORNAPI_EXPORT int vorn_common_get_param_list(const char *parameter_item_text, const char *params,
                                              vorn_pargv **list);
VORNAPI_EXPORT int vorn_common_check_parameter(vorn_pargv *given, vorn_pargv *table);
VORNAPI_EXPORT int vorn_common_get_param_key_list(const char *parameter_item_text,
                                                  vorn_node **keys);
VORNAPI_EXPORT int vorn_common_get_param_value_list(const char *parameter_value_text,
                                                    vorn_node **values);
VORNAPI_EXPORT void vorn_common_free_param_data(vorn_pargv *list);
VORNAPI_EXPORT void vorn_common_free_parent_param(vorn_pargv *chain);
VORNAPI_EXPORT void vorn_common_free_param_table(vorn_pargv *table);

/* ---- Methods ----
 * Buffer variants copy the text with its terminator into buf when bufsize exceeds its length;
 * a shorter buffer gives VORN_E_BUFFER_SIZE and is left untouched. */

VORNAPI_EXPORT int vorn_basic_instance(char *buf, int bufsize, const char *model_path, int level,
                                       int lang, const char *params);
VORNAPI_EXPORT int vorn_basic_testvector(char *buf, int bufsize, const char *model_path, int level,
                                         int lang, const char *params);
VORNAPI_EXPORT int vorn_basic_synthesis_script(char *buf, int bufsize, const char *model_path,
                                               int level, int lang, const char *params);
VORNAPI_EXPORT int vorn_basic_entityinfo(char *buf, int bufsize, const char *model_path, int level,
                                         int lang, const char *params);
VORNAPI_EXPORT int vorn_basic_function_description(char *buf, int bufsize, const char *model_path,
                                                   int level, const char *params);
VORNAPI_EXPORT int vorn_basic_function_conv(char *buf, int bufsize, const char *model_path,
                                            int level, const char *params);
VORNAPI_EXPORT int vorn_basic_portinfo(char *buf, int bufsize, const char *model_path, int level,
                                       const char *params);

VORNAPI_EXPORT int vorn_basic_finstance(const char *out_file, const char *model_path, int level,
                                        int lang, const char *params);
VORNAPI_EXPORT int vorn_basic_ftestvector(const char *out_file, const char *model_path, int level,
                                          int lang, const char *params);
VORNAPI_EXPORT int vorn_basic_fsynthesis_script(const char *out_file, const char *model_path,
                                                int level, int lang, const char *params);
VORNAPI_EXPORT int vorn_basic_fentityinfo(const char *out_file, const char *model_path, int level,
                                          int lang, const char *params);
VORNAPI_EXPORT int vorn_basic_ffunction_description(const char *out_file, const char *model_path,
                                                    int level, const char *params);
VORNAPI_EXPORT int vorn_basic_ffunction_conv(const char *out_file, const char *model_path,
                                             int level, const char *params);
VORNAPI_EXPORT int vorn_basic_fportinfo(const char *out_file, const char *model_path, int level,
                                        const char *params);

/* The buffer size (text length + 1) that method `which` (0-6, or 7 for the full-path delay
 * text) needs. */
VORNAPI_EXPORT int vorn_basic_get_size_of_object(int *size, int which, const char *model_path,
                                                 int level, int lang, const char *params);

VORNAPI_EXPORT int vorn_common_exec_method(char *buf, int bufsize, const char *model_path,
                                           int level, int lang, const char *params, int method);
VORNAPI_EXPORT int vorn_common_exec_fmethod(const char *out_file, const char *model_path, int level,
                                            int lang, const char *params, int method);
/* Runs one method script; *output receives its standard output (freed by the caller). */
VORNAPI_EXPORT int vorn_common_exec_script(int method, const char *script, const char *params,
                                           const char *parameter_item_text,
                                           const char *own_parameter_text, char **output);

/* ---- Estimates and translated values ---- */

VORNAPI_EXPORT int vorn_basic_shape(double out[3], int est_index, const char *model_path, int level,
                                    const char *params);
VORNAPI_EXPORT int vorn_basic_timing(double out[3], int est_index, const char *model_path,
                                     int level, const char *params);
VORNAPI_EXPORT int vorn_basic_power(double out[3], int est_index, const char *model_path, int level,
                                    const char *params);
VORNAPI_EXPORT int vorn_basic_function_cycle(
    int est_index, const char *model_path, int level, const char *params,
    int (*proc)(int est_index, const char *model_path, int level, const char *params,
                const char *function_name, const char *value, void *user),
    void *user);
VORNAPI_EXPORT int vorn_basic_function_power(
    int est_index, const char *model_path, int level, const char *params,
    int (*proc)(int est_index, const char *model_path, int level, const char *params,
                const char *function_name, const double *estimate, void *user),
    void *user);
VORNAPI_EXPORT int vorn_basic_function_cycle_proc(int est_index, const char *model_path, int level,
                                                  const char *params, const char *function_name,
                                                  const char *value, void *user);
VORNAPI_EXPORT int vorn_basic_function_power_proc(int est_index, const char *model_path, int level,
                                                  const char *params, const char *function_name,
                                                  const double *estimate, void *user);

/* The full-path delay text into the caller's buf, which must hold the text and its terminator:
 * size it with vorn_basic_get_size_of_object and code 7 (NULL buf: 22). The _sized form checks
 * bufsize (room for the terminator included; too small: 22); this project's programs use it.
 * vorn_basic_fdelay_fullpath writes the text into out_file. */
VORNAPI_EXPORT int vorn_basic_delay_fullpath(char *buf, const char *model_path, int level,
                                             const char *params);
VORNAPI_EXPORT int vorn_basic_delay_fullpath_sized(char *buf, int bufsize, const char *model_path,
                                                   int level, const char *params);
VORNAPI_EXPORT int vorn_basic_fdelay_fullpath(const char *out_file, const char *model_path,
                                              int level, const char *params);

/* The <unit> text into the caller's unit buffer, which must hold it and its terminator (NULL:
 * 22). The _sized form checks bufsize (room for the terminator included; too small: 22); this
 * project's programs use it. vorn_basic_fget_unit writes the text into out_file. */
VORNAPI_EXPORT int vorn_basic_get_unit(char *unit, int est_kind, const int *est_index,
                                       const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_get_unit_sized(char *unit, int bufsize, int est_kind,
                                             const int *est_index, const char *model_path,
                                             int level);
VORNAPI_EXPORT int vorn_basic_fget_unit(const char *out_file, int est_kind, const int *est_index,
                                        const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_list_translate_keys(int est_kind, const int *est_index,
                                                  const char *model_path, int level,
                                                  int (*proc)(int est_kind, const int *est_index,
                                                              const char *model_path, int level,
                                                              const char *unit_name, void *user),
                                                  void *user);
VORNAPI_EXPORT int vorn_basic_list_translate_keys_proc(int est_kind, const int *est_index,
                                                       const char *model_path, int level,
                                                       const char *unit_name, void *user);
VORNAPI_EXPORT int vorn_basic_get_translate_value(double *factor, int est_kind,
                                                  const int *est_index, const char *unit,
                                                  const char *model_path, int level);

VORNAPI_EXPORT int vorn_translated_shape(double out[3], const char *unit, int est_index,
                                         const char *model_path, int level, const char *params);
VORNAPI_EXPORT int vorn_translated_timing(double out[3], const char *unit, int est_index,
                                          const char *model_path, int level, const char *params);
VORNAPI_EXPORT int vorn_translated_power(double out[3], const char *unit, int est_index,
                                         const char *model_path, int level, const char *params);

VORNAPI_EXPORT int vorn_a_function_cycle(int *cycles, int reserved, const char *model_path,
                                         int level, const char *params, const char *function_name);

VORNAPI_EXPORT int vorn_parse_get_estimate_value(char *text, double out[3]);

/* ---- Design languages and cell libraries ---- */

VORNAPI_EXPORT int vorn_basic_list_design_langs(int (*proc)(const char *name, void *user),
                                                void *user);
VORNAPI_EXPORT int vorn_basic_list_design_langs_proc(const char *name, void *user);
VORNAPI_EXPORT int vorn_basic_list_celllibraries(int (*proc)(const char *name, void *user),
                                                 void *user);
VORNAPI_EXPORT int vorn_basic_list_celllibraries_proc(const char *name, void *user);

/* The variable's value into the caller's buf, which must hold strlen(value) + 1 bytes (NULL
 * buf: 22). The _sized forms check bufsize (room for the terminator included; too small: 22);
 * this project's programs use them. */
VORNAPI_EXPORT int vorn_basic_get_design_lang(char *buf);
VORNAPI_EXPORT int vorn_basic_get_celllibrary(char *buf);
VORNAPI_EXPORT int vorn_basic_get_design_lang_sized(char *buf, int bufsize);
VORNAPI_EXPORT int vorn_basic_get_celllibrary_sized(char *buf, int bufsize);
VORNAPI_EXPORT int vorn_basic_fget_design_lang(const char *out_file);
VORNAPI_EXPORT int vorn_basic_fget_celllibrary(const char *out_file);
VORNAPI_EXPORT int vorn_basic_set_design_lang(const char *name);
VORNAPI_EXPORT int vorn_basic_set_celllibrary(const char *name);

#ifdef __cplusplus
}
#endif

#endif
