/*
 * Packs the yes/no choices of a file dialog into one 32-bit word and gives named access to its
 * single bits. The getters test value_ through has(), and the setters change it through set(),
 * except setFileMustExist, which writes value_ itself because it may touch two bits. Value() hands
 * out the whole word. No order of calls is required, but where two setters touch the path bit the
 * last one wins.
 */
#pragma once
// The option bits of an Open/Save dialog, one true/false property per bit.
#include <cstdint>

class clsOpenSaveDlgFlags {
public:
    // The bits, with the meaning of the platform flag of the same value.
    enum Bit : uint32_t {
        kReadOnly = 0x1,
        kOverwritePrompt = 0x2,
        kHideReadOnly = 0x4,
        kNoChangeDir = 0x8,
        kEnableHook = 0x20, // no property: the dialog methods add it themselves
        kNoValidate = 0x100,
        kAllowMultiSelect = 0x200,
        kExtensionDifferent = 0x400,
        kPathMustExist = 0x800,
        kFileMustExist = 0x1000,
        kCreatePrompt = 0x2000,
        kShareAware = 0x4000,
        kNoReadOnlyReturn = 0x8000,
        kNoTestFileCreate = 0x10000,
        kNoNetworkButton = 0x20000,
        kNoLongNames = 0x40000,
        kExplorer = 0x80000,
        kNoDereferenceLinks = 0x100000,
        kLongNames = 0x200000,
    };

    clsOpenSaveDlgFlags() = default;
    // Takes the word as it is: bits that have no setter here, such as kEnableHook or
    // kExtensionDifferent, are kept and come back from Value().
    explicit clsOpenSaveDlgFlags(uint32_t value) : value_(value) {}

    // The whole flag word.
    uint32_t Value() const { return value_; }

    bool ReadOnly() const { return has(kReadOnly); }
    void setReadOnly(bool on) { set(kReadOnly, on); }
    bool OverwritePrompt() const { return has(kOverwritePrompt); }
    void setOverwritePrompt(bool on) { set(kOverwritePrompt, on); }
    bool HideReadOnly() const { return has(kHideReadOnly); }
    void setHideReadOnly(bool on) { set(kHideReadOnly, on); }
    bool NoChangeDir() const { return has(kNoChangeDir); }
    void setNoChangeDir(bool on) { set(kNoChangeDir, on); }
    bool NoValidate() const { return has(kNoValidate); }
    void setNoValidate(bool on) { set(kNoValidate, on); }
    bool AllowMultiSelect() const { return has(kAllowMultiSelect); }
    void setAllowMultiSelect(bool on) { set(kAllowMultiSelect, on); }
    // Set by the dialog, never by a caller.
    bool ExtensionDifferent() const { return has(kExtensionDifferent); }
    bool PathMustExist() const { return has(kPathMustExist); }
    // Changes the path bit alone. From 0, setFileMustExist(true) gives 0x1800; clearing the path
    // afterwards leaves 0x1000, a file rule without its folder rule.
    void setPathMustExist(bool on) { set(kPathMustExist, on); }
    bool FileMustExist() const { return has(kFileMustExist); }
    // A file that must exist needs its folder too; clearing leaves the folder rule alone.
    void setFileMustExist(bool on);
    bool CreatePrompt() const { return has(kCreatePrompt); }
    void setCreatePrompt(bool on) { set(kCreatePrompt, on); }
    bool ShareAware() const { return has(kShareAware); }
    void setShareAware(bool on) { set(kShareAware, on); }
    bool NoReadOnlyReturn() const { return has(kNoReadOnlyReturn); }
    void setNoReadOnlyReturn(bool on) { set(kNoReadOnlyReturn, on); }
    bool NoTestFileCreate() const { return has(kNoTestFileCreate); }
    void setNoTestFileCreate(bool on) { set(kNoTestFileCreate, on); }
    bool NoNetworkButton() const { return has(kNoNetworkButton); }
    void setNoNetworkButton(bool on) { set(kNoNetworkButton, on); }
    bool NoLongNames() const { return has(kNoLongNames); }
    // Independent of setLongNames: the two are separate bits, and setting one does not clear the
    // other.
    void setNoLongNames(bool on) { set(kNoLongNames, on); }
    bool Explorer() const { return has(kExplorer); }
    void setExplorer(bool on) { set(kExplorer, on); }
    bool NoDereferenceLinks() const { return has(kNoDereferenceLinks); }
    void setNoDereferenceLinks(bool on) { set(kNoDereferenceLinks, on); }
    bool LongNames() const { return has(kLongNames); }
    void setLongNames(bool on) { set(kLongNames, on); }

private:
    bool has(uint32_t bit) const { return (value_ & bit) != 0; }
    // Leaves the other bits as they were: with value_ 0x6 and bit 0x2, off gives 0x4, and on
    // brings back 0x6.
    void set(uint32_t bit, bool on) { value_ = on ? (value_ | bit) : (value_ & ~bit); }

    uint32_t value_ = 0;
};
