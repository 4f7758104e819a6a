// An element declaration as the document tree builder is to see it: named as the schema's
// declaration, with no attribute definitions, so that the builder gives the element no
// attributes with the schema's default values (it adds one for each definition that has a
// default, whatever attributes it is handed).
#ifndef ORVANE_COMPILERGEN_DECLARATIONWITHOUTDEFAULTS_H
#define ORVANE_COMPILERGEN_DECLARATIONWITHOUTDEFAULTS_H

#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/util/XMLString.hpp>

#include <memory>
#include <unordered_map>

namespace qg {

class DeclarationWithoutDefaults : public xercesc::XMLElementDecl {
public:
    explicit DeclarationWithoutDefaults(const xercesc::XMLElementDecl &declaration)
        : declaration_(declaration) {
        setElementName(declaration.getElementName());
    }

    // Made for this declaration, and not for another that the scanner made and dropped at
    // the same address.
    bool standsFor(const xercesc::XMLElementDecl &declaration) const {
        return &declaration == &declaration_ && declaration.getURI() == getURI() &&
               xercesc::XMLString::equals(declaration.getFullName(), getFullName());
    }

    bool hasAttDefs() const override { return false; }
    xercesc::XMLAttDefList &getAttDefList() const override { return declaration_.getAttDefList(); }
    CharDataOpts getCharDataOpts() const override { return declaration_.getCharDataOpts(); }
    const xercesc::ContentSpecNode *getContentSpec() const override {
        return declaration_.getContentSpec();
    }
    const XMLCh *getFormattedContentModel() const override {
        return declaration_.getFormattedContentModel();
    }
    objectType getObjectType() const override { return declaration_.getObjectType(); }

    // The tree builder reads names only; the content model stays the declaration's own.
    xercesc::ContentSpecNode *getContentSpec() override { return nullptr; }
    void setContentSpec(xercesc::ContentSpecNode *) override {}
    xercesc::XMLContentModel *getContentModel() override { return nullptr; }
    void setContentModel(xercesc::XMLContentModel *const) override {}

private:
    const xercesc::XMLElementDecl &declaration_;
};

// One DeclarationWithoutDefaults for each declaration met, made the first time.
class DeclarationsWithoutDefaults {
public:
    const xercesc::XMLElementDecl &of(const xercesc::XMLElementDecl &declaration) {
        std::unique_ptr<DeclarationWithoutDefaults> &made = made_[&declaration];
        if (!made || !made->standsFor(declaration))
            made = std::make_unique<DeclarationWithoutDefaults>(declaration);
        return *made;
    }

private:
    std::unordered_map<const xercesc::XMLElementDecl *, std::unique_ptr<DeclarationWithoutDefaults>>
        made_;
};

} // namespace qg

#endif
