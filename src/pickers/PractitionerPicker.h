#pragma once
// The caller's side of the practitioner search dialog, and the check of a staff number
// typed by hand.

#include <QString>
#include <cstdint>

namespace pickers {

// The practitioner picker; callers use the system's name, cls施術者検索.
class PractitionerPicker {
public:
    QString CsErrStr() const { return m_csErrStr; }
    int32_t nSeledCD() const { return m_nSeledCD; }
    void setNSeledCD(int32_t nNewCode) { m_nSeledCD = nNewCode; }
    QString csSeledName() const { return m_csSeledName; }

    // Shows the practitioner search dialog modally. 0: chosen (nSeledCD, csSeledName);
    // 1: left without a choice; -1: failure (CsErrStr).
    int16_t iDspStart(int16_t iKanriEnd = 0, int32_t nSelEigyouCd = -1);

    // Looks staff id nIDNo up in the current base. 0: accepted, csSeledName holds the name;
    // 1: not accepted, CsErrStr holds the reason (or, when the database could not be
    // opened, the failure was shown and CsErrStr is unchanged); -1: a trapped failure,
    // already shown. A staff member whose management ended (iChusiFlg 1) is accepted only
    // when iKanriEnd is not 0.
    int16_t iChkStaff(int32_t nIDNo, int16_t iKanriEnd = 0);

private:
    int32_t m_nSeledCD = 0;
    QString m_csSeledName;
    QString m_csErrStr;
};

}  // namespace pickers

using cls施術者検索 = pickers::PractitionerPicker;
