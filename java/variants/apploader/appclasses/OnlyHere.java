package appclasses;

/** A class that only the app's class loader can see (it is not on the system class path). */
public final class OnlyHere {
    private OnlyHere() {}

    public static String where() {
        return "app class loader";
    }
}
