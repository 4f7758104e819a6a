// The named-file form of the methods, as the exported calls run it and as vorn_client runs it.
// They differ only in what a failed script run leaves in out_file.
#ifndef VORNAPI_FILE_METHOD_H
#define VORNAPI_FILE_METHOD_H

namespace vornapi {

// What out_file holds after a script run that failed (any result but 0 and 49).
enum class FailedRunOutput {
    // The older file stays as it was: the exported calls, so that no caller loses a file to a
    // run that delivered nothing.
    KeepOlder,
    // The file is opened for writing and holds the notice block where the method writes one
    // (an instance in VHDL or Verilog) and no script text. vorn_client's answer is built on it:
    // its own notice lines go and the trailer follows the block.
    NoticeOnly,
};

// The method's text into out_file (method codes, levels and languages as for
// vorn_common_exec_fmethod); the result as that call gives it. When out_file cannot be
// written after a script run the result is 17, whatever the script gave.
int execFileMethod(const char *out_file, const char *model_path, int level, int lang,
                   const char *params, int method, FailedRunOutput onFailedRun);

} // namespace vornapi

#endif
