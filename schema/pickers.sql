-- Tables of the record pickers: the staff in charge of each consultant, and the
-- postal-code dictionary of the address search.

-- One row assigns one staff member (of a base) to one consultant (SOUDAN.nIDNo).
CREATE TABLE SOUDAN_TANTOU (
    nIDNo INT NOT NULL,
    iStaffKyotenCd SMALLINT NOT NULL,
    iStaffKyotenEb SMALLINT NOT NULL,
    nStaffIDNo INT NOT NULL,
    PRIMARY KEY (nIDNo, iStaffKyotenCd, iStaffKyotenEb, nStaffIDNo)
);

-- Postal-code dictionary: searched by the beginning of the code and by part of the address.
CREATE TABLE 郵便番号 (
    ID INT NOT NULL,
    YuubinNo NVARCHAR(8),
    名称 NVARCHAR(100),
    かな NVARCHAR(200),
    PRIMARY KEY (ID)
);
CREATE INDEX IX_郵便番号_YUUBINNO ON 郵便番号 (YuubinNo);
