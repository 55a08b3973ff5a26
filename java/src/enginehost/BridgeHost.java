package enginehost;

// Java side of the engine's bridge tests: plain methods of every call kind, strings, a
// throwing method, natives registered from C++ and a helper that fires a native from a new
// Java thread.
public final class BridgeHost {
    private static final BridgeHost INSTANCE = new BridgeHost();
    private int calls = 0;

    public static BridgeHost getInstance() { return INSTANCE; }
    public static BridgeHost getNothing() { return null; }

    public static String echo(String s) { return s; }
    public static String nullString() { return null; }
    public static int add(int a, int b) { return a + b; }
    public static long twice(long v) { return v * 2; }
    public static float half(float v) { return v / 2; }
    public static boolean not(boolean v) { return !v; }
    public static void nothing() {}

    // The UTF-16 code units of s as hex, for checking what a conversion produced.
    public static String units(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            if (i > 0) b.append(' ');
            b.append(Integer.toHexString(s.charAt(i)));
        }
        return b.toString();
    }

    public static void thrower() { throw new IllegalStateException("thrown on purpose"); }
    public static String throwingString() { throw new RuntimeException("no string"); }

    public String greet(String name) {
        calls++;
        return "Hello " + name;
    }
    public int callCount() { return calls; }

    // Natives registered by the tests.
    public static native int nativeAdd(int a, int b);
    public static native String nativeEcho(String s);
    public static native void neverRegistered();

    public static int callNativeAdd(int a, int b) { return nativeAdd(a, b); }

    // Calls nativeEcho on a new Java thread and returns what it answered.
    public static String echoFromThread(String s) throws InterruptedException {
        final String[] out = new String[1];
        Thread t = new Thread(() -> out[0] = nativeEcho(s));
        t.start();
        t.join();
        return out[0];
    }
}
