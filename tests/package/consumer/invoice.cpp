// An invoice line with the engine and the number texts, as a program outside the tree writes it.
#include <cstdio>
#include <initializer_list>

#include <tarvex/engine/engine.hpp>
#include <tarvex/text/attributes.hpp>
#include <tarvex/text/number_to_text.hpp>
#include <tarvex/text/text_to_number.hpp>

int main() {
  using namespace tarvex;
  ResetEngine();
  RtObject price{}, quantity{}, net{};
  NCOCII('P', 7, 2, &price);
  NCOCII('P', 5, 0, &quantity);
  NCOCII('P', 9, 2, &net);
  NPVCP('.', "1999.95", &price);
  NPVCP('.', "17", &quantity);
  NMUNN(&price, &quantity, &net);

  AttributeList* attributes = NewAttributeList();
  ParseAttributeText(attributes, "[OB$ ][3S,]");
  char shown[128];
  NOUPH(&net, attributes, shown, sizeof shown);
  char plain[128];
  NOUP(&net, plain, sizeof plain);
  std::printf("%s\n%s\nerror %u\n", shown, plain, static_cast<unsigned>(Rt().LastError));
  FreeAttributeList(attributes);
  for (RtObject* n : {&price, &quantity, &net})
    NumDestroy(n);
  return 0;
}
