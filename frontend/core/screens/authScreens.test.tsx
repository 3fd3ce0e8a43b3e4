import { describe, expect, it, vi } from 'vitest';
import { render, screen, waitFor } from '@testing-library/react';
import userEventLib from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { api, server } from '../../test/server';
import { useSessionStore } from '../session/SessionStore';
import { useAuthView } from './authView';
import { RootScreen } from './RootScreen';
import { newPasswordProblem } from './ResetPasswordScreen';

// Typing whole forms key by key is slow on a busy machine: no pauses between keys.
const userEvent = userEventLib.setup({ delay: null });
vi.setConfig({ testTimeout: 20_000 });

/** The unauthenticated area as the root shows it once the restore has found nothing. */
function renderSignedOut() {
  useSessionStore.setState({ isAuthReady: true });
  useAuthView.getState().reset();
  return render(<RootScreen />);
}

/** Enters a whole value at once, as a paste would. */
async function fill(label: string, value: string) {
  await userEvent.click(screen.getByLabelText(label));
  await userEvent.paste(value);
}

function captureBody(path: string, answer: () => Response) {
  const bodies: unknown[] = [];
  server.use(
    http.post(api(path), async ({ request }) => {
      bodies.push(await request.json());
      return answer();
    }),
  );
  return bodies;
}

describe('sign-in', () => {
  it('Sign In stays disabled until both fields are filled; the eye shows and hides the password', async () => {
    renderSignedOut();
    const button = screen.getByRole('button', { name: 'Sign In' });
    await userEvent.type(screen.getByLabelText('Email'), 'a@b.ng');
    expect(button).toBeDisabled();
    const password = screen.getByLabelText('Password');
    await userEvent.type(password, 'secret');
    expect(button).toBeEnabled();
    expect(password).toHaveAttribute('type', 'password');
    await userEvent.click(screen.getByRole('button', { name: 'Show password' }));
    expect(password).toHaveAttribute('type', 'text');
    expect(screen.getByRole('button', { name: 'Hide password' })).toHaveAttribute('type', 'button');
  });

  it.each([
    ['the service message', { message: 'Invalid credentials' }, 'Invalid credentials'],
    ['"Login failed" without one', {}, 'Login failed'],
  ])('a refused sign-in keeps the entries and shows %s', async (_name, body, text) => {
    captureBody('/auth/login', () => HttpResponse.json(body, { status: 401 }));
    renderSignedOut();
    await userEvent.type(screen.getByLabelText('Email'), 'owner@shop.ng');
    await userEvent.type(screen.getByLabelText('Password'), 'wrong{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(screen.getByLabelText('Email')).toHaveValue('owner@shop.ng');
    expect(screen.getByLabelText('Password')).toHaveValue('wrong');
  });
});

describe('leaving the sign-in screen', () => {
  it('a failed sign-in’s message does not follow the user to the recovery screen', async () => {
    captureBody('/auth/login', () => HttpResponse.json({ message: 'Invalid credentials' }, { status: 401 }));
    renderSignedOut();
    await fill('Email', 'owner@shop.ng');
    await fill('Password', 'wrong');
    await userEvent.click(screen.getByRole('button', { name: 'Sign In' }));
    await screen.findByRole('alert');
    await userEvent.click(screen.getByRole('button', { name: 'Forgot password?' }));
    expect(screen.getByText('Reset your password')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('registration', () => {
  async function toDetails() {
    renderSignedOut();
    await userEvent.click(screen.getByRole('button', { name: "Don't have an account? Register" }));
    expect(screen.getByText('Create your business account')).toBeInTheDocument();
  }

  it('sends the chosen type and leaves an empty address out; then offers the way back to sign-in', async () => {
    const bodies = captureBody('/business/register', () => HttpResponse.json({ message: 'ok' }, { status: 201 }));
    await toDetails();
    await userEvent.click(screen.getByRole('radio', { name: 'Fashion & Tailoring' }));
    await userEvent.click(screen.getByRole('button', { name: 'Next' }));
    await fill('Business Name', 'Ada Styles');
    await fill('Business Email', 'shop@ada.ng');
    await fill('Business Phone', '0803');
    await fill('Owner Name', 'Ada');
    await fill('Owner Email', 'ada@ada.ng');
    await userEvent.click(screen.getByRole('button', { name: 'Create Account' }));
    expect(await screen.findByText('Registration submitted')).toBeInTheDocument();
    expect(bodies).toEqual([
      {
        businessName: 'Ada Styles',
        businessEmail: 'shop@ada.ng',
        businessPhone: '0803',
        businessType: 'FASHION',
        ownerName: 'Ada',
        ownerEmail: 'ada@ada.ng',
      },
    ]);
    expect(useSessionStore.getState().isAuthenticated).toBe(false);
    await userEvent.click(screen.getByRole('button', { name: 'Go to Sign In' }));
    expect(screen.getByText('Sign in to your POS business')).toBeInTheDocument();
  });

  it('a missing owner e-mail is refused locally and nothing is sent', async () => {
    const bodies = captureBody('/business/register', () => HttpResponse.json({}));
    await toDetails();
    await userEvent.click(screen.getByRole('button', { name: 'Next' }));
    await fill('Business Name', 'Shop');
    await fill('Business Email', 's@s.ng');
    await fill('Business Phone', '1');
    await fill('Owner Name', 'O');
    await userEvent.click(screen.getByRole('button', { name: 'Create Account' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Please fill in all required fields.');
    expect(bodies).toEqual([]);
  });

  it('back to the type step and forward again keeps the details; a refusal shows the service message', async () => {
    const bodies = captureBody('/business/register', () => HttpResponse.json({ message: 'Email already registered' }, { status: 409 }));
    await toDetails();
    await userEvent.click(screen.getByRole('button', { name: 'Next' }));
    await fill('Business Name', 'Kept Name');
    await fill('Business Address (optional)', '1 Broad St');
    await userEvent.click(screen.getByRole('button', { name: 'Back' }));
    await userEvent.click(screen.getByRole('radio', { name: 'Corporate / Services' }));
    await userEvent.click(screen.getByRole('button', { name: 'Next' }));
    expect(screen.getByLabelText('Business Name')).toHaveValue('Kept Name');
    await fill('Business Email', 'k@k.ng');
    await fill('Business Phone', '2');
    await fill('Owner Name', 'K');
    await fill('Owner Email', 'o@k.ng');
    await userEvent.click(screen.getByRole('button', { name: 'Create Account' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Email already registered');
    expect(bodies).toMatchObject([{ businessType: 'CORPORATE', businessAddress: '1 Broad St' }]);
    await userEvent.click(screen.getByRole('button', { name: 'Back' }));
    await userEvent.click(screen.getByRole('button', { name: 'Back' }));
    expect(screen.getByText('Sign in to your POS business')).toBeInTheDocument();
  });
});

describe('password recovery', () => {
  it('forgot → code → new password → sign-in, carrying the address and the code', async () => {
    const forgot = captureBody('/auth/forgot-password', () => HttpResponse.json({ message: 'sent' }));
    const verify = captureBody('/auth/verify-otp', () => HttpResponse.json({ valid: true }));
    const reset = captureBody('/auth/reset-password', () => HttpResponse.json({ message: 'done' }));
    renderSignedOut();
    await userEvent.click(screen.getByRole('button', { name: 'Forgot password?' }));
    const send = screen.getByRole('button', { name: 'Send Reset Code' });
    expect(send).toBeDisabled();
    await userEvent.type(screen.getByLabelText('Email'), 'ada@shop.ng{Enter}');
    expect(await screen.findByText('Enter the code sent to ada@shop.ng')).toBeInTheDocument();
    await userEvent.type(screen.getByLabelText('Verification Code'), '482913{Enter}');
    expect(await screen.findByText('Set a new password')).toBeInTheDocument();
    await userEvent.type(screen.getByLabelText('New Password'), 'long-enough');
    await userEvent.type(screen.getByLabelText('Confirm Password'), 'long-enough{Enter}');
    expect(await screen.findByText('Sign in to your POS business')).toBeInTheDocument();
    expect(forgot).toEqual([{ email: 'ada@shop.ng' }]);
    expect(verify).toEqual([{ email: 'ada@shop.ng', otp: '482913' }]);
    expect(reset).toEqual([{ email: 'ada@shop.ng', otp: '482913', password: 'long-enough' }]);
  });

  it('a refused code shows "Invalid or expired code" and keeps the code; Back returns to the address', async () => {
    useAuthView.setState({ view: 'verify-otp', email: 'ada@shop.ng' });
    captureBody('/auth/verify-otp', () => HttpResponse.json({}, { status: 400 }));
    useSessionStore.setState({ isAuthReady: true });
    render(<RootScreen />);
    await userEvent.type(screen.getByLabelText('Verification Code'), '000000{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent('Invalid or expired code');
    expect(screen.getByLabelText('Verification Code')).toHaveValue('000000');
    await userEvent.click(screen.getByRole('button', { name: 'Back' }));
    expect(screen.getByText('Reset your password')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['1234567', '1234567', 'Password must be at least 8 characters.'],
    ['12345678', '12345679', 'Passwords do not match.'],
    ['12345678', '12345678', null],
  ])('new password %s / %s → %s', (password, confirmation, problem) => {
    expect(newPasswordProblem(password, confirmation)).toBe(problem);
  });

  it('a seven-character password is refused on the screen and nothing is sent', async () => {
    const reset = captureBody('/auth/reset-password', () => HttpResponse.json({}));
    useAuthView.setState({ view: 'reset', email: 'a@b.ng', otp: '1' });
    useSessionStore.setState({ isAuthReady: true });
    render(<RootScreen />);
    await userEvent.type(screen.getByLabelText('New Password'), 'seven77');
    await userEvent.type(screen.getByLabelText('Confirm Password'), 'seven77{Enter}');
    expect(screen.getByRole('alert')).toHaveTextContent('Password must be at least 8 characters.');
    await waitFor(() => expect(reset).toEqual([]));
  });
});
