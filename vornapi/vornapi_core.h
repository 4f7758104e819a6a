/* libvornapi: result codes, types, item access, search and listings. Included by vornapi.h,
 * which gives the whole interface.
 */
#ifndef VORNAPI_VORNAPI_CORE_H
#define VORNAPI_VORNAPI_CORE_H

#include <stdio.h>

#if defined(VORNAPI_BUILDING)
#define VORNAPI_EXPORT __attribute__((visibility("default")))
#else
#define VORNAPI_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int vorn_error;

/* Result codes. Codes 19, 29 to 33 and 43 are never produced. */
enum {
    VORN_OK = 0,
    VORN_E_NO_LIBRARY = 1,
    VORN_E_NO_CLASS = 2,
    VORN_E_NO_MODEL = 3,
    VORN_E_NO_DESIGN_LEVEL = 4,
    VORN_E_NO_PARAM_KEY = 5,
    VORN_E_NO_PARAM_VALUE = 6,
    VORN_E_NO_EST_METHOD = 7,
    VORN_E_NO_EST_UNIT = 8,
    VORN_E_NO_INSTANCE = 9,
    VORN_E_NO_TESTVECTOR = 10,
    VORN_E_NO_METHOD = 11,
    VORN_E_PARAM_SHORT = 12,
    VORN_E_PARAM_SURPLUS = 13,
    VORN_E_OPEN_FOR_READ = 14,
    VORN_E_OPEN_FOR_WRITE = 15,
    VORN_E_CANT_READ = 16,
    VORN_E_CANT_WRITE = 17,
    VORN_E_NO_FILE = 18,
    VORN_E_NOT_SEQUENCE = 19,
    VORN_E_BAD_HANDLE = 20,
    VORN_E_MEMORY = 21,
    VORN_E_NO_ENV = 22,
    VORN_E_CELL_EXISTS = 23,
    VORN_E_NO_CELL = 24,
    VORN_E_LANG_EXISTS = 25,
    VORN_E_NO_DESIGN_LANG = 26,
    VORN_E_NO_EST_TYPE = 27,
    VORN_E_NO_PRIORITY = 28,
    VORN_E_BROKEN_TAGS = 34,
    VORN_E_CLASS_EXISTS = 35,
    VORN_E_MODEL_EXISTS = 36,
    VORN_E_SETENV = 37,
    VORN_E_BAD_EST_KIND = 38,
    VORN_E_NO_EST_INDEX = 39,
    VORN_S_NO_EST_PARAMETERS = 40,
    VORN_S_SCRIPT_FOUND = 41,
    VORN_E_NO_DATA = 42,
    VORN_E_BAD_ITEM_KIND = 44,
    VORN_E_RESERVED_ENTRY = 45,
    VORN_E_NO_ITEM = 46,
    VORN_E_SCRIPT_KIND = 47,
    VORN_E_PERL = 48,
    VORN_E_SCRIPT_EXIT = 49,
    VORN_E_LEVEL_EXISTS = 50,
    VORN_E_LIBRARY_EXISTS = 51,
    VORN_E_MKDIR_CLASS = 52,
    VORN_E_RMDIR = 53,
    VORN_E_UNLINK_MODEL = 54,
    VORN_E_ITEM_NOT_EMPTY = 55,
    VORN_E_EMPTY_TRANSLATE = 56,
    VORN_E_MODEL_FILE_EXISTS = 57,
    VORN_E_NO_DBSTRUCT = 58,
    VORN_E_NO_DBLANG = 59,
    VORN_E_NO_DBCELL = 60,
    VORN_E_NO_DEFAULT_LANG = 61,
    VORN_E_ENV_UNSET = 62,
    VORN_E_NO_VERSION = 63,
    VORN_E_NO_AUTHOR = 64,
    VORN_E_NO_AFFILIATION = 65,
    VORN_E_NO_PARAMETER = 66,
    VORN_E_NO_FUNCTION_DESCRIPTION = 67,
    VORN_E_NO_FUNCTION_PORT = 68,
    VORN_E_NO_ESTIMATION = 69,
    VORN_E_NO_ESTIMATION_DATA = 70,
    VORN_E_NO_ENTITY = 71,
    VORN_E_NO_SYNTHESIS = 72,
    VORN_E_NO_TESTVECTOR_SCRIPT = 73,
    VORN_E_NO_SYNTHESIS_SCRIPT = 74,
    VORN_E_NO_EST_LIBRARY_ENV = 75,
    VORN_E_NO_FUNCTION_CONV = 76,
    VORN_E_TMP_FILE = 77
};

/* Open modes of the open functions. */
enum { VORN_MODE_READ = 0, VORN_MODE_WRITE = 1 };

/* Item kinds of vorn_basic_readdb. */
enum {
    VORN_ITEM_VERSION = 0,
    VORN_ITEM_AUTHOR = 1,
    VORN_ITEM_AFFILIATION = 2,
    VORN_ITEM_PARAMETER = 3,
    VORN_ITEM_MODEL_INFO = 4,
    VORN_ITEM_INSTANCE = 5,
    VORN_ITEM_TESTVECTOR = 6,
    VORN_ITEM_TESTVECTOR_SCRIPT = 7,
    VORN_ITEM_SHAPE = 8,
    VORN_ITEM_TIMING = 9,
    VORN_ITEM_POWER = 10,
    VORN_ITEM_FUNCTION_CYCLE = 11,
    VORN_ITEM_FUNCTION_POWER = 12,
    VORN_ITEM_FUNCTION_DESCRIPTION = 13,
    VORN_ITEM_FUNCTION_CONV = 14,
    VORN_ITEM_SYNTHESIS = 15,
    VORN_ITEM_SYNTHESIS_SCRIPT = 16,
    VORN_ITEM_FUNCTION_PORT = 17,
    VORN_ITEM_ENTITY = 18,
    VORN_ITEM_SHAPE_METHOD = 19,
    VORN_ITEM_TIMING_METHOD = 20,
    VORN_ITEM_POWER_METHOD = 21,
    VORN_ITEM_FUNCTION_CYCLE_METHOD = 22,
    VORN_ITEM_FUNCTION_POWER_METHOD = 23,
    VORN_ITEM_DESIGN_LEVEL = 24,
    VORN_ITEM_ESTIMATION = 25
};

/* One slot of the open-file table; a slot is free exactly when name is NULL. */
typedef struct vorn_finfo {
    int size;      /* length of text in bytes */
    char *name;    /* name the file was opened under (owned) */
    int mode;      /* 0 read, 1 write */
    int unchanged; /* 1 after open, 0 once text was replaced */
    FILE *fp;      /* the open stream, kept until close */
    char *text;    /* owned, NUL-terminated copy of the whole file */
} vorn_finfo;

#define VORN_FINFO_SLOTS 5

/* The open-file table; a handle is the index of its slot. */
VORNAPI_EXPORT extern vorn_finfo Vorn_finfo_table[VORN_FINFO_SLOTS];

/* A plain list of texts (paths, names). */
typedef struct vorn_node {
    char *text;
    struct vorn_node *next;
} vorn_node;

VORNAPI_EXPORT int vorn_common_add_data(vorn_node **list, const char *text);
VORNAPI_EXPORT void vorn_common_free_data(vorn_node *list);

/* ---- Frame ---- */

VORNAPI_EXPORT int vorn_make_tmp_file(char *template_name);
VORNAPI_EXPORT int vorn_common_get_design_lang(const char *name);

/* ---- Tag scanner: 0 found, 2 absent, 1 syntax error ----
 * Each operation reads only the characters in [begin, end): the range need not be terminated,
 * an end tag must end before end, and a CDATA section's close is looked for before end.
 * Positions point into the caller's text. vorn_parse_tag_info, vorn_parse_tag_einfo and
 * vorn_parse_tag_attr hand out new strings (content, key, value) that the caller frees;
 * vorn_parse_get_string trims the caller's own string in place. */

VORNAPI_EXPORT int vorn_parse_spos_tag_start(int id, const char *begin, const char *end,
                                             const char **pos);
VORNAPI_EXPORT int vorn_parse_epos_tag_start(int id, const char *begin, const char *end,
                                             const char **pos);
VORNAPI_EXPORT int vorn_parse_spos_tag_end(int id, const char *begin, const char *end,
                                           const char **pos);
VORNAPI_EXPORT int vorn_parse_epos_tag_end(int id, const char *begin, const char *end,
                                           const char **pos);
VORNAPI_EXPORT int vorn_parse_spos_tag_info(int id, const char *begin, const char *end,
                                            const char **pos);
VORNAPI_EXPORT int vorn_parse_epos_tag_info(int id, const char *begin, const char *end,
                                            const char **pos);
VORNAPI_EXPORT int vorn_parse_pos_tag_info(int id, const char *begin, const char *end,
                                           const char **first, const char **last);
VORNAPI_EXPORT int vorn_parse_tag_info(int id, const char *begin, const char *end, char **content);
VORNAPI_EXPORT int vorn_parse_tag_einfo(int id, const char *begin, const char *end, char **content,
                                        const char **next);
VORNAPI_EXPORT int vorn_parse_spos_tag_attr(int id, const char *begin, const char *end,
                                            const char **pos);
VORNAPI_EXPORT int vorn_parse_epos_tag_attr(int id, const char *begin, const char *end,
                                            const char **pos);
VORNAPI_EXPORT int vorn_parse_tag_attr(int id, const char *begin, const char *end, char **key,
                                       char **value);
VORNAPI_EXPORT int vorn_parse_get_string(char **text);
VORNAPI_EXPORT int vorn_parse_get_list(int id, const char *begin, const char *end,
                                       vorn_node **list);
VORNAPI_EXPORT int vorn_parse_get_est_type(const char *kind_name, const char *begin,
                                           const char *end, const char **spos, const char **epos);
VORNAPI_EXPORT int vorn_parse_check_over_entry(int id, const char *name, const char *begin,
                                               const char *end);
VORNAPI_EXPORT int vorn_parse_check_over_entry2(int id, const char *name, const char *begin,
                                                const char *end);
VORNAPI_EXPORT int vorn_parse_get_tag_id(int item_kind);

/* ---- Model files and index files ---- */

VORNAPI_EXPORT int vorn_basic_opendb(int *handle, const char *model_path, int mode);
/* *value receives a new string that the caller frees. */
VORNAPI_EXPORT int vorn_basic_readdb(char **value, int handle, int level, int kind,
                                     const int *lang);
VORNAPI_EXPORT int vorn_basic_closedb(int handle);

VORNAPI_EXPORT int vorn_basic_open_dbstruct(int *handle, int mode);
VORNAPI_EXPORT int vorn_basic_open_dbcell(int *handle, int mode);
VORNAPI_EXPORT int vorn_basic_open_dblang(int *handle, int mode);
/* The structure, cell and language reads: *text receives the open slot's own text, not a copy;
 * the caller must not free or change it, and it stays valid until the slot's text is replaced
 * (the matching write) or the file is closed. */
VORNAPI_EXPORT int vorn_basic_read_dbstruct(char **text, const int *handle);
VORNAPI_EXPORT int vorn_basic_read_dbcell(char **text, const int *handle);
VORNAPI_EXPORT int vorn_basic_read_dblang(char **text, const int *handle);
/* Takes over text (malloc'd) on success; on failure the caller keeps it. */
VORNAPI_EXPORT int vorn_basic_write_dbstruct(int handle, char *text);
VORNAPI_EXPORT int vorn_basic_write_dbcell(int handle, const char *text);
VORNAPI_EXPORT int vorn_basic_write_dblang(int handle, const char *text);
VORNAPI_EXPORT int vorn_basic_close_dbstruct(int handle);
VORNAPI_EXPORT int vorn_basic_close_dbcell(int handle);
VORNAPI_EXPORT int vorn_basic_close_dblang(int handle);

VORNAPI_EXPORT int vorn_basic_fsize(int *size, const char *path);

/* One item of a model written into out_file (see vornapi.h). Like every call that writes a
 * named file, they refuse (17, nothing written) an out_file that is the model file or the
 * structure, language, cell or lock file of the database. */
VORNAPI_EXPORT int vorn_basic_get_version(const char *out_file, const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_get_author(const char *out_file, const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_get_affiliation(const char *out_file, const char *model_path,
                                              int level);
VORNAPI_EXPORT int vorn_basic_get_param_info(const char *out_file, const char *model_path,
                                             int level);
VORNAPI_EXPORT int vorn_basic_get_instance(const char *out_file, const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_get_testvector(const char *out_file, const char *model_path,
                                             int level);
VORNAPI_EXPORT int vorn_basic_get_synthesis_script(const char *out_file, const char *model_path,
                                                   int level);
VORNAPI_EXPORT int vorn_basic_get_function_description(const char *out_file, const char *model_path,
                                                       int level);
VORNAPI_EXPORT int vorn_basic_get_function_conv(const char *out_file, const char *model_path,
                                                int level);
VORNAPI_EXPORT int vorn_basic_get_portinfo(const char *out_file, const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_get_entityinfo(const char *out_file, const char *model_path,
                                             int level);
VORNAPI_EXPORT int vorn_basic_get_shape(const char *out_file, const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_get_timing(const char *out_file, const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_get_power(const char *out_file, const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_get_function_cycle(const char *out_file, const char *model_path,
                                                 int level);
VORNAPI_EXPORT int vorn_basic_get_function_power(const char *out_file, const char *model_path,
                                                 int level);
VORNAPI_EXPORT int vorn_basic_get_shape_method(const char *out_file, const char *model_path,
                                               int level);
VORNAPI_EXPORT int vorn_basic_get_timing_method(const char *out_file, const char *model_path,
                                                int level);
VORNAPI_EXPORT int vorn_basic_get_power_method(const char *out_file, const char *model_path,
                                               int level);
VORNAPI_EXPORT int vorn_basic_get_function_cycle_method(const char *out_file,
                                                        const char *model_path, int level);
VORNAPI_EXPORT int vorn_basic_get_function_power_method(const char *out_file,
                                                        const char *model_path, int level);

/* ---- Database layout and model search ---- */

/* *model_path receives a new string that the caller frees. */
VORNAPI_EXPORT int vorn_basic_search(char **model_path, const char *model_name);
VORNAPI_EXPORT int vorn_basic_list_model_path(int (*proc)(const char *model_name, const char *path,
                                                          void *user),
                                              const char *model_name, void *user);
VORNAPI_EXPORT int vorn_basic_list_model_path_proc(const char *model_name, const char *path,
                                                   void *user);
VORNAPI_EXPORT int vorn_basic_list_models(int (*proc)(const char *path, void *user), void *user);
VORNAPI_EXPORT int vorn_basic_list_models_proc(const char *path, void *user);
VORNAPI_EXPORT int vorn_basic_convert_design_level_str(int *level, const char *name);

#ifdef __cplusplus
}
#endif

#endif
