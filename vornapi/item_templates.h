// The fixed texts the library writes when it creates elements of database files. Each %s is
// filled in the order its comment gives.
#ifndef VORNAPI_ITEM_TEMPLATES_H
#define VORNAPI_ITEM_TEMPLATES_H

namespace vornapi::templates {

// Structure file: library name; class name; model name.
inline constexpr const char *kNewLibrary = "\t<library name=\"%s\">\n\t</library>\n";
inline constexpr const char *kNewClass = "\t\t<class name=\"%s\">\n\t\t</class>\n";
inline constexpr const char *kNewModel = "\t\t\t<model> %s </model>\n";
// A new model file: model name.
inline constexpr const char *kNewModelFile = "<VORN>\n<model_name> %s </model_name>\n</VORN>\n";
// A new model block: design-level text.
inline constexpr const char *kNewModelBlock =
    "\n\t<model>\n\t\t<design_level> %s </design_level>\n\t\t<version>  </version>\n"
    "\t\t<author>  </author>\n\t\t<affiliation>  </affiliation>\n"
    "\t\t<model_info>  </model_info>\n\t\t<parameter>\n\t\t</parameter>\n"
    "\t\t<function_description>\n\t\t</function_description>\n"
    "\t\t<function_conv>\n\t\t</function_conv>\n\t\t<function_port>\n\t\t</function_port>\n"
    "\t\t<estimation>\n\t\t  <estimation_data>\n\t\t  </estimation_data>\n"
    "\t\t  <estimation_method>\n\t\t  </estimation_method>\n\t\t</estimation>\n\t</model>\n";
// Model items: start tag, text, end tag.
inline constexpr const char *kOneLineItem = "\t\t%s %s %s\n";
inline constexpr const char *kMultiLineItem = "\t\t%s\n%s\n\t\t%s\n";
inline constexpr const char *kItemInDesign = "\t\t  %s\n%s\n\t\t  %s\n";
// Language, start tag, text, end tag.
inline constexpr const char *kNewDesignWithItem =
    "\t\t<design>\n\t\t  <design_lang> %s </design_lang>\n\t\t  %s\n%s\n\t\t  %s\n"
    "\t\t</design>\n";
// Sub-item start tag, text, sub-item end tag.
inline constexpr const char *kSubItem = "\t\t    %s\n%s\n\t\t    %s\n";
// Outer start, sub start, text, sub end, outer end.
inline constexpr const char *kOuterWithSubItem = "\t\t  %s\n\t\t    %s\n%s\n\t\t    %s\n\t\t  %s\n";
// Language, outer start, sub start, text, sub end, outer end.
inline constexpr const char *kNewDesignWithOuter =
    "\t\t<design>\n\t\t  <design_lang> %s </design_lang>\n\t\t  %s\n\t\t    %s\n%s\n"
    "\t\t    %s\n\t\t  %s\n\t\t</design>\n";
// Kind name, text.
inline constexpr const char *kEstimateBlock =
    "\t\t      <est_type name=\"%s\">\n%s\n\t\t      </est_type>\n";
// Library, kind name, text.
inline constexpr const char *kLibraryWithEstimate =
    "\t\t    <library name=\"%s\">\n\t\t      <est_type name=\"%s\">\n%s\n"
    "\t\t      </est_type>\n\t\t    </library>\n";
inline constexpr const char *kEstimationDataWithLibrary =
    "\t\t  <estimation_data>\n\t\t    <library name=\"%s\">\n\t\t      <est_type name=\"%s\">\n"
    "%s\n\t\t      </est_type>\n\t\t    </library>\n\t\t  </estimation_data>\n";
inline constexpr const char *kEstimationWithData =
    "\t\t<estimation>\n\t\t  <estimation_data>\n\t\t    <library name=\"%s\">\n"
    "\t\t      <est_type name=\"%s\">\n%s\n\t\t      </est_type>\n\t\t    </library>\n"
    "\t\t  </estimation_data>\n\t\t</estimation>\n";
// Kind name, text.
inline constexpr const char *kEstimationMethodWithBlock =
    "\t\t  <estimation_method>\n\t\t    <est_type name=\"%s\">\n%s\n\t\t      </est_type>\n"
    "\t\t  </estimation_method>\n";
inline constexpr const char *kEstimationWithMethod =
    "\t\t<estimation>\n\t\t  <estimation_method>\n\t\t    <est_type name=\"%s\">\n%s\n"
    "\t\t    </est_type>\n\t\t  </estimation_method>\n\t\t</estimation>\n";
// Index files: language name; cell library name.
inline constexpr const char *kLangEntry = "\t<design_lang> %s </design_lang>\n";
inline constexpr const char *kCellEntry = "\t<celllibrary> %s </celllibrary>\n";

} // namespace vornapi::templates

#endif
