package com.talvenorplay.gameengine;

/** The app's Java layer without its bridge class: only an unrelated class is on the path. */
public final class Unrelated {
    private Unrelated() {}
}
