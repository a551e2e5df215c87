#pragma once
#include "platform/core/Component.h"

class Text;

/// The collection screen: how often each toy was caught, as the store held it when the screen opened.
class CollectionManager : public Component {
public:
    static Instance<CollectionManager> instance;

    int toyA = 0, toyB = 0, toyC = 0, toyD = 0, toyE = 0, toyF = 0, toyG = 0, toyH = 0, toyI = 0, toyJ = 0, toyK = 0;
    Ref<Text> toy1, toy2, toy3, toy4, toy5, toy6, toy7, toy8, toy9, toy10, toy11;  ///< label n+1 shows toy n

    void onCreate() override;  // registers instance
    void onFirstFrame() override;
};
