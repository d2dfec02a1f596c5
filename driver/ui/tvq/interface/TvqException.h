#pragma once
// The two exceptions of the printer-settings engine. Neither ever leaves an
// export: every back end catches them and answers their code (a
// CTvqException carries an interface result code, an OdUtilException a
// utility code that MapUtilCodeToTvq translates).

#include "platform/base/types/WinTypes.h"

class CTvqException {
 public:
  explicit CTvqException(LONG code) : m_code(code) {}
  LONG GetCode() const { return m_code; }

 private:
  LONG m_code;
};

class OdUtilException {
 public:
  explicit OdUtilException(LONG code) : m_code(code) {}
  LONG GetCode() const { return m_code; }

 private:
  LONG m_code;
};
