// Parameter strings and the parameters a model declares: parsing, the parameter table, the
// ordering by declaration and the matching of given values against the table.
#ifndef VORNAPI_PARAM_LIST_H
#define VORNAPI_PARAM_LIST_H

#include <string>
#include <string_view>
#include <vector>

namespace vornapi {

// One key=value word of a parameter string.
struct Param {
    std::string key;
    std::string value;
    int kind = 0; // VORN_PARAM_*
    bool used = false;
};
using ParamList = std::vector<Param>;

// One declared key with its allowed values in file order (never empty).
struct ParamRow {
    std::string key;
    std::vector<std::string> values;
    bool used = false;
};
using ParamTable = std::vector<ParamRow>;

// The kind of a key: a reserved key's VORN_PARAM_* code, else VORN_PARAM_MODEL.
int paramKind(std::string_view key);

// Words separated by blanks; a word without "=" is skipped; the key runs to the last "=".
ParamList parseParams(std::string_view params);

// The table of a <parameter> item text: one row per <parameter_value> with at least one
// <value>. Stops at the first element it cannot read and keeps what it has.
ParamTable paramTable(std::string_view parameterItem);

// Every <parameter_value> name in order, also those without values.
std::vector<std::string> paramKeys(std::string_view parameterItem);
std::vector<std::string> tableKeys(const ParamTable &table);

// The given list ordered by the declared keys: reserved entries come with the first key in
// their given order, model parameters and bit_width grouped by key; undeclared ones drop out.
ParamList orderParams(const ParamList &given, const std::vector<std::string> &keys);

// Matches the model parameters and bit_width of given against table: 5 undeclared key (or
// empty table), 13 key given twice, 6 value not allowed, 12 a declared key not given.
int matchParams(const ParamList &given, ParamTable &table);

// The first entry of kind, or nullptr.
Param *firstOfKind(ParamList &list, int kind);
const Param *firstOfKind(const ParamList &list, int kind);

// The model parameter values (kind 0) joined by commas.
std::string estimationKey(const ParamList &ordered);

// The <parameter_value> names of an item: 5 none, 1 damaged opening tag, 34 end missing.
int declaredKeys(std::string_view parameterItem, std::vector<std::string> *keys);
// The <value> texts of one <parameter_value> content: 6 none, 34 damaged tag.
int declaredValues(std::string_view parameterValueContent, std::vector<std::string> *values);

} // namespace vornapi

#endif
