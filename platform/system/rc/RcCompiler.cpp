#include "platform/system/rc/RcCompiler.h"

#include "platform/system/resources/ResourceBundleFormat.h"
#include "platform/system/rc/RcParser.h"
#include "platform/system/rc/RcPreprocessor.h"

RcCompileResult CompileResourceScript(const std::string& scriptPath, const std::vector<std::string>& includeFolders) {
  CRcPreprocessor preprocessor(includeFolders);
  std::vector<RcToken> tokens = preprocessor.Process(scriptPath);
  const std::size_t slash = scriptPath.rfind('/');
  std::vector<std::string> fileFolders{slash == std::string::npos ? std::string(".") : scriptPath.substr(0, slash)};
  fileFolders.insert(fileFolders.end(), includeFolders.begin(), includeFolders.end());
  CRcParser parser(std::move(tokens), fileFolders);
  RcCompileResult result;
  result.bundle = WriteResourceBundle(parser.Parse());
  result.dependencies = preprocessor.Dependencies();
  result.dependencies.insert(result.dependencies.end(), parser.ReferencedFiles().begin(),
                             parser.ReferencedFiles().end());
  return result;
}
