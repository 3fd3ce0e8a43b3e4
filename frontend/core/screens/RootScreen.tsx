import { lazy, Suspense, useEffect, useRef } from 'react';
import { useSessionStore } from '../session/SessionStore';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { watchConnectivity } from '../sync/SyncService';
import { LoadingScreen } from './LoadingScreen';
import { SignInScreen } from './SignInScreen';
import { RegistrationScreen } from './RegistrationScreen';
import { ForgotPasswordScreen } from './ForgotPasswordScreen';
import { VerifyCodeScreen } from './VerifyCodeScreen';
import { ResetPasswordScreen } from './ResetPasswordScreen';
import { useAuthView } from './authView';
import { sessionOpenTasks, startAll, startupTasks } from './sessionTasks';
import './coreSessionTasks';

// Each feature's start-up and session-open work (frontend/<folder>/<name>SessionTasks.ts),
// loaded with the root so it is in place before the first session opens.
import.meta.glob('../../*/*SessionTasks.ts', { eager: true });

// The signed-in frame pulls in every feature's screens: it loads apart, so the
// sign-in screen draws without waiting for them, and is fetched while idle.
const loadAppLayout = () => import('./AppLayout');
const AppLayout = lazy(() => loadAppLayout().then((m) => ({ default: m.AppLayout })));

function prefetchAppLayout() {
  const idle = (window as { requestIdleCallback?: (cb: () => void, o?: { timeout: number }) => number }).requestIdleCallback;
  if (idle) idle(() => void loadAppLayout(), { timeout: 2000 });
  else setTimeout(() => void loadAppLayout(), 200);
}

let started = false;

/** Start-up work that must happen once per page, even when the root remounts. */
function startOnce() {
  if (started) return;
  started = true;
  void useSessionStore.getState().initAuth();
  startAll(startupTasks);
  prefetchAppLayout();
}

/** Lets tests start the page over. */
export function resetRootScreenForTests() {
  started = false;
}

export function RootScreen() {
  const isAuthReady = useSessionStore((s) => s.isAuthReady);
  const isAuthenticated = useSessionStore((s) => s.isAuthenticated);
  const theme = useWorkspaceStore((s) => s.theme);
  const authView = useAuthView();
  const lastAuthenticated = useRef<boolean | null>(null);

  useEffect(startOnce, []);
  useEffect(() => watchConnectivity(), []);

  useEffect(() => {
    document.documentElement.setAttribute('data-theme', theme ? 'dark' : 'light');
  }, [theme]);

  useEffect(() => {
    const previous = lastAuthenticated.current;
    if (previous === isAuthenticated) return;
    lastAuthenticated.current = isAuthenticated;
    if (isAuthenticated) startAll(sessionOpenTasks);
    // A session that closes (sign-out, refused refresh) always lands on a clean sign-in.
    else if (previous === true) useAuthView.getState().reset();
  }, [isAuthenticated]);

  if (!isAuthReady) return <LoadingScreen />;
  if (isAuthenticated) {
    return (
      <Suspense fallback={<LoadingScreen />}>
        <AppLayout />
      </Suspense>
    );
  }

  const { view, email, otp, navigate } = authView;
  switch (view) {
    case 'register':
      return <RegistrationScreen navigate={navigate} />;
    case 'forgot':
      return <ForgotPasswordScreen navigate={navigate} />;
    case 'verify-otp':
      return <VerifyCodeScreen navigate={navigate} email={email} />;
    case 'reset':
      return <ResetPasswordScreen navigate={navigate} email={email} otp={otp} />;
    default:
      return <SignInScreen navigate={navigate} />;
  }
}
