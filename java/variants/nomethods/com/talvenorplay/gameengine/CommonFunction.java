package com.talvenorplay.gameengine;

/** A bridge class with its singleton but neither instance methods nor native declarations. */
public final class CommonFunction {
    private static final CommonFunction INSTANCE = new CommonFunction();

    private CommonFunction() {}

    public static CommonFunction getInstance() {
        return INSTANCE;
    }
}
